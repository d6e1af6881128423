# Writes the save-like JSON text bench/file_json_bench.cpp makes (the same bytes) to argv[1].
import sys

parts = ['{"version":3,"seed":123456789,"fighters":[']
for i in range(3000):
    parts.append('%s{"id":%d,"name":"fighter_%d","hp":%d,"gold":%.2f,"pos":{"x":%d,"y":%d},'
                 '"flags":[true,false,true],"deck":[' % ("," if i else "", i, i, 50 + i % 50, i * 1.25, i % 40, i % 23))
    parts.append(",".join('"card_%d_%d"' % (i % 97, c) for c in range(12)))
    parts.append('],"stats":{"kills":%d,"deaths":%d,"note":"a line of text with \\"quotes\\" and a \\/ slash"}}'
                 % (i * 3, i % 7))
parts.append("]}")
with open(sys.argv[1], "w") as f:
    f.write("".join(parts))

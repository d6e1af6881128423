// Values kept where the collector cannot see them: each marked line is a fault.
namespace area {

static Value g_cache;                         // fault: static
Value g_last;                                 // fault: global
inline const zvs::Value kDefault = 3;         // fault: global

struct Cache {
    Value current;                            // fault: member
    std::vector<Value> history;               // fault: container member
};

class Panel {
public:
    Value selected;                           // fault: member after an access label
};

Value Make() {
    static Value made;                        // fault: static in a function
    return made;
}

}  // namespace area

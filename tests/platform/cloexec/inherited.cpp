// Cases scripts/check_cloexec lists: each line from 4 to 17 makes a descriptor a started program
// would inherit.
void Inherited(int fd, const char* path) {
    open(path, O_RDONLY);
    ::socket(AF_INET, SOCK_STREAM, 0);
    socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair);
    pipe(pair);
    pipe2(pair, O_NONBLOCK);
    dup(fd);
    dup2(fd, 7);
    mkstemp(name);
    memfd_create("block", 0);
    eventfd(0, EFD_NONBLOCK);
    std::fopen(path, "rb");
    fopen(path, mode);
    accept(fd, nullptr, nullptr);
    popen("xdg-open", "r");
}

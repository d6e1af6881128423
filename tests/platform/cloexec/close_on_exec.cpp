// Cases scripts/check_cloexec passes: descriptors made close-on-exec, one inherited on purpose,
// members and strings that only look like the calls.
void CloseOnExec(int fd, const char* path) {
    open(path,
         O_RDONLY | O_CLOEXEC);
    ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    pipe2(pair, O_CLOEXEC);
    fcntl(fd, F_DUPFD_CLOEXEC, 0);
    mkostemp(name, O_CLOEXEC);
    memfd_create("block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    std::fopen(path, "rbe");
    // A standard stream: inherited by the programs started, as it must be.
    dup2(fd, 0);
    zip_source_open(source);
    g_drawing->open(640, 480);
    services.open(path);
    Print("a socket(%d) and a pipe(%d)\n");  // pipe(2) in a comment
}

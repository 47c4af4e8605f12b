/*
 * Carries the pipe between the relay and the program over a Unix-domain socket, and reads process
 * ancestry from /proc. Address turns a name into a socket path for both sides; SocketListener
 * binds it and Accept yields a SocketStream, while Connect yields one for the relay. Both check
 * the other end with SameUser before handing out a stream. Cancelling works through an eventfd
 * that is polled next to the socket, so raising it wakes a waiting Read or Accept.
 */
#include "VorleQuib.Platform/AgentPipe/AgentPipe.h"

#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace VorleQuib::AgentPipe {
namespace {

using Clock = std::chrono::steady_clock;

/// The folder of the socket: the user's runtime folder, else a folder of our own that only this user may
/// enter. Empty when no such folder can be had.
std::string Folder(bool create)
{
    // An empty variable counts as unset.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const char* temporary = std::getenv("TMPDIR");
    // For user 1000 without TMPDIR this is /tmp/VorleQuib-1000.
    std::string folder =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/VorleQuib-" + std::to_string(::getuid());
    // The result is not needed: the folder may exist already, and the checks below decide either
    // way.
    if (create)
        ::mkdir(folder.c_str(), 0700);
    struct stat status {};
    // lstat does not follow a symbolic link, so a link under this name is refused. The mask covers
    // the rights of group and others: 0755 leaves 055 and is refused, 0700 leaves 0 and passes.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & 077) != 0)
        return {};
    return folder;
}

// Nothing when there is no usable folder or the path does not fit. With create set, a missing
// fallback folder is made first.
std::optional<sockaddr_un> Address(const std::string& name, bool create)
{
    const std::string folder = Folder(create);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/" + name;
    // The path needs room for its closing zero, which the copy below includes; a longer one is
    // refused rather than cut, since a cut path would name another file.
    if (folder.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Asks the kernel who is at the other end, so the peer cannot choose the answer. A failed query
// counts as another user.
bool SameUser(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::geteuid();
}

int Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative time as waiting without end.
    return int(std::max<std::int64_t>(0, left));
}

// A flag together with an eventfd. Nobody reads the eventfd, so once raised it stays readable and
// later waits return at once too.
class EventSignal final : public CancelSignal {
public:
    EventSignal() : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~EventSignal() override
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    void Raise() override
    {
        // Set before the write, so that a thread woken by the descriptor already sees the flag.
        raised_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(descriptor_, &one, sizeof one);
    }

    bool IsRaised() const override { return raised_; }
    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
    std::atomic<bool> raised_ = false;
};

int Descriptor(const CancelSignal* cancel)
{
    // The cast relies on every signal coming from CancelSignal::Create, which makes an
    // EventSignal. Another implementation passed in here would break it.
    return cancel ? static_cast<const EventSignal*>(cancel)->Descriptor() : -1;
}

// Owns the socket. After Close the descriptor is -1, which reads and writes report as a failure
// and PeerGone as gone.
class SocketStream final : public Stream {
public:
    explicit SocketStream(int socket) : socket_(socket) {}
    ~SocketStream() override { Close(); }

    int Read(char* buffer, int size, milliseconds limit, const CancelSignal* cancel) override
    {
        // A limit this large means no limit: it does not fit poll's int, and adding it to the
        // current time could overflow.
        const bool endless = limit >= milliseconds(std::numeric_limits<int>::max());
        const auto deadline = endless ? Clock::time_point::max() : Clock::now() + limit;
        for (;;) {
            const int socket = Socket();
            if (socket < 0 || (cancel && cancel->IsRaised()))
                return -1;
            pollfd waits[2] = {{socket, POLLIN, 0}, {Descriptor(cancel), POLLIN, 0}};
            // Without a signal only the first entry is polled. After an interruption the time left
            // is worked out again from the same deadline, so retries do not extend the limit.
            const int ready = ::poll(waits, cancel ? 2 : 1, endless ? -1 : Remaining(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            // Zero is the time limit. The signal wins over data that arrived at the same moment.
            if (ready <= 0 || (cancel && waits[1].revents))
                return -1;
            const ssize_t count = ::recv(socket, buffer, size_t(size), MSG_DONTWAIT);
            // The socket can turn out empty after poll reported it ready; then the wait goes on. A
            // count of 0 is the end of the stream and is passed on as such.
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return count < 0 ? -1 : int(count);
        }
    }

    bool WriteAll(std::string_view bytes, milliseconds limit) override
    {
        const bool endless = limit >= milliseconds(std::numeric_limits<int>::max());
        const auto deadline = endless ? Clock::time_point::max() : Clock::now() + limit;
        while (!bytes.empty()) {
            const int socket = Socket();
            if (socket < 0)
                return false;
            // MSG_NOSIGNAL turns a vanished reader into an error instead of SIGPIPE, which would
            // end the process. MSG_DONTWAIT keeps the limit in force on sockets from Connect,
            // which are blocking. The time is checked only when the buffer is full, so bytes that
            // fit go out even with a limit of 0.
            const ssize_t count = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (!endless && Clock::now() >= deadline)
                    return false;
                // Waits a second at most before looking at the socket again, so that a Close from
                // another thread is noticed even without a limit. The result of poll does not
                // matter, since the next send decides.
                pollfd wait{socket, POLLOUT, 0};
                ::poll(&wait, 1, endless ? 1000 : std::min(1000, Remaining(deadline)));
                continue;
            }
            if (count <= 0)
                return false;
            // send may take only a part; the rest goes in the next round.
            bytes.remove_prefix(size_t(count));
        }
        return true;
    }

    // What was sent stays queued for the other end after a close, so there is nothing to wait for.
    void Drain(milliseconds) override {}

    bool PeerGone() override
    {
        // Held over the whole loop, so that Close cannot give the descriptor away between two
        // receives.
        std::lock_guard guard(lock_);
        if (socket_ < 0)
            return true;
        char dropped[4096];
        for (;;) {
            const ssize_t count = ::recv(socket_, dropped, sizeof dropped, MSG_DONTWAIT);
            if (count > 0)
                continue;
            // Nothing to read just now means that the peer is still there. A count of 0 or another
            // error means that it has gone.
            return !(count < 0 && (errno == EAGAIN || errno == EINTR));
        }
    }

    void Close() override
    {
        // May be called repeatedly; the destructor does so after an explicit Close.
        std::lock_guard guard(lock_);
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }

private:
    int Socket() const
    {
        std::lock_guard guard(lock_);
        return socket_;
    }

    mutable std::mutex lock_;
    int socket_;
};

class SocketListener final : public Listener {
public:
    // A failed Open is not reported here: socket_ stays -1 and the next Accept tries again.
    explicit SocketListener(const std::string& name) : name_(name) { Open(); }

    ~SocketListener() override
    {
        if (socket_ < 0)
            return;
        // Another copy may have taken the name meanwhile; only our own socket file goes.
        struct stat status {};
        // The inode tells the files apart: a copy that bound the same path since then has made a
        // new file, and removing that would hide its socket from relays.
        if (::stat(path_.c_str(), &status) == 0 && status.st_ino == inode_)
            ::unlink(path_.c_str());
        ::close(socket_);
    }

    Outcome Accept(const CancelSignal& cancel, std::unique_ptr<Stream>& client) override
    {
        // Reports Failed instead of retrying here, so the caller decides how long to pause.
        if (socket_ < 0 && !Open())
            return cancel.IsRaised() ? Outcome::Cancelled : Outcome::Failed;
        for (;;) {
            if (cancel.IsRaised())
                return Outcome::Cancelled;
            pollfd waits[2] = {{socket_, POLLIN, 0}, {Descriptor(&cancel), POLLIN, 0}};
            // No time limit: only a client or the signal ends this wait.
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return Outcome::Broken;
            }
            if (waits[1].revents)
                return Outcome::Cancelled;
            const int accepted = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted < 0) {
                // The client may have left between poll and accept. As the listening socket does
                // not block, that shows up as an error here, and the wait starts over.
                if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED)
                    continue;
                // Mostly shortages of descriptors or memory, which may pass, so the listener is
                // kept. Other errors mean that the socket itself is no use.
                const bool passing = errno == EMFILE || errno == ENFILE || errno == ENOBUFS ||
                                     errno == ENOMEM || errno == EPERM || errno == EPROTO;
                return passing ? Outcome::Failed : Outcome::Broken;
            }
            if (!SameUser(accepted)) {
                ::close(accepted);
                continue;
            }
            client = std::make_unique<SocketStream>(accepted);
            return Outcome::Client;
        }
    }

private:
    // Binds and listens, and sets the fields only once everything has worked. Until then socket_
    // stays -1, so Accept retries and the destructor leaves the path alone.
    bool Open()
    {
        const std::optional<sockaddr_un> address = Address(name_, true);
        if (!address)
            return false;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            return false;
        // A socket file left by a copy that ended without cleaning up.
        struct stat status {};
        // bind fails on a path that exists, so the old file has to go first. Only a socket is
        // removed; any other file stays and makes bind fail.
        if (::lstat(address->sun_path, &status) == 0 && S_ISSOCK(status.st_mode))
            ::unlink(address->sun_path);
        // bind creates the file with the rights that the mask leaves: 0777 without 0177 is 0600,
        // the owner alone. The mask belongs to the whole process, so it is put back right after
        // bind.
        const mode_t mask = ::umask(0177);
        const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
        ::umask(mask);
        // The stat comes after bind because the inode it reads is that of the new file.
        if (!bound || ::listen(socket, SOMAXCONN) != 0 || ::stat(address->sun_path, &status) != 0) {
            ::close(socket);
            return false;
        }
        socket_ = socket;
        path_ = address->sun_path;
        inode_ = status.st_ino;
        return true;
    }

    std::string name_;
    std::string path_;
    ino_t inode_ = 0;
    int socket_ = -1;
};

} // namespace

std::string UserPart()
{
    return std::to_string(::getuid());
}

std::string Name()
{
    return AgentBridgeWire::PipeNameFor(UserPart());
}

std::int64_t ConsoleWindow()
{
    // A terminal on X names its window to the programs it runs.
    const char* window = std::getenv("WINDOWID");
    if (!window || !*window)
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(window, &end, 10);
    // The whole text must be a positive decimal number: "12x" stops at the x and gives 0.
    return *end == 0 && value > 0 ? value : 0;
}

std::int32_t ProcessId()
{
    return ::getpid();
}

std::string ReadStandardInput()
{
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input; a failure returns what has arrived so far.
        if (count <= 0)
            return bytes;
        bytes.append(chunk, size_t(count));
    }
}

void WriteStandardOutput(std::string_view bytes)
{
    // An agent that stopped reading must not end the relay with a signal: it always exits with 0.
    ::signal(SIGPIPE, SIG_IGN);
    while (!bytes.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        // The rest is dropped without a report, since the caller has no result to check.
        if (count <= 0)
            return;
        bytes.remove_prefix(size_t(count));
    }
}

bool Exists(const std::string& name)
{
    // Passes false, so that merely asking does not create the folder.
    const std::optional<sockaddr_un> address = Address(name, false);
    if (!address)
        return false;
    struct stat status {};
    // Only a missing file or folder proves absence. With denied access, for example, the answer is
    // true.
    if (::lstat(address->sun_path, &status) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    return S_ISSOCK(status.st_mode);
}

// Follows parent ids through /proc, starting with the process itself. Whatever stops the walk, the
// links found so far are returned.
AgentAncestry Ancestors(std::int32_t processId)
{
    AgentAncestry chain;
    std::vector<std::int32_t> visited;
    // Process 900 with parent 500, whose parent is 1, gives two entries: 1 appears as a parent but
    // is not visited. The size limit bounds the walk.
    for (std::int32_t pid = processId; pid > 4 && chain.size() < 256;) {
        // Ids can be reused while the walk runs, so a chain could lead back to an id already seen.
        if (std::find(visited.begin(), visited.end(), pid) != visited.end())
            break;
        visited.push_back(pid);
        // "pid (name) state parent ...", where the name may itself hold parentheses.
        const int file = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            break;
        char buffer[1024];
        const ssize_t count = ::read(file, buffer, sizeof buffer - 1);
        ::close(file);
        if (count <= 0)
            break;
        const std::string_view stat(buffer, std::size_t(count));
        const std::size_t open = stat.find('(');
        // In "42 (sh) S 7" the last parenthesis is at 6, the state at 8 and the parent at 10,
        // hence the 4 below. Searching from the end skips parentheses inside the name.
        const std::size_t close = stat.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close + 4 >= stat.size())
            break;
        const std::int32_t parent = std::int32_t(std::strtol(stat.data() + close + 4, nullptr, 10));
        chain.push_back({pid, parent, std::string(stat.substr(open + 1, close - open - 1))});
        pid = parent;
    }
    return chain;
}

std::shared_ptr<CancelSignal> CancelSignal::Create()
{
    return std::make_shared<EventSignal>();
}

// Tries until the limit while the server is busy, with a new socket each time. Null covers every
// failure, including a server of another user.
std::unique_ptr<Stream> Connect(const std::string& name, milliseconds limit)
{
    const std::optional<sockaddr_un> address = Address(name, false);
    if (!address)
        return nullptr;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Left blocking, unlike the listener's sockets, so that connect can wait for a place in
        // the backlog.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return nullptr;
        // A full backlog makes connect wait, for no longer than this.
        const int left = std::max(1, Remaining(deadline));
        // A zero time would mean no limit, hence the minimum of 1 above. 2500 ms become 2 s and
        // 500000 µs.
        timeval wait{left / 1000, (left % 1000) * 1000};
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            if (!SameUser(socket)) {
                ::close(socket);
                return nullptr;
            }
            // Zero removes the send limit again, as it was meant for connect alone; WriteAll keeps
            // its own time.
            wait = {};
            ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            return std::make_unique<SocketStream>(socket);
        }
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(socket);
        // A full backlog is a busy server; anything else means nobody listens.
        if ((error != EAGAIN && error != EINTR) || Clock::now() >= deadline)
            return nullptr;
        // Gives the server a moment to accept, instead of spinning until the deadline.
        std::this_thread::sleep_for(milliseconds(5));
    }
}

std::unique_ptr<Listener> Listener::Create(const std::string& name)
{
    return std::make_unique<SocketListener>(name);
}

} // namespace VorleQuib::AgentPipe

#include "serial/serial_layer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

// Rates outside the B-constants (14400, 56000, 128000, 256000) go through the kernel's termios2,
// which glibc's termios.h does not declare and the kernel header would clash with.
struct termios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};
static_assert(sizeof(termios2) == 44, "layout of the kernel's termios2");
#ifndef BOTHER
#define BOTHER 0010000
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for the output queue to drain on Flush: a device holding CTS low must not freeze
// closing, and purge drops what is left anyway.
constexpr int kFlushLimitMs = 2000;

speed_t SpeedConstant(int baud) {
    switch (baud) {
        case 110:
            return B110;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B0;
    }
}

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd; returns the events seen (0 on time-out).
short PollFor(int fd, short events, int timeout_ms) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, timeout_ms);
    } while (result < 0 && errno == EINTR);
    return result > 0 ? entry.revents : 0;
}

}  // namespace

SerialLayer::SerialLayer() = default;

SerialLayer::~SerialLayer() {
    Close();
}

std::string SerialLayer::Version() {
    return "ZobaluSerial 1.0";
}

void SerialLayer::Report(THookSerialReason reason, const std::string& value) {
    if (on_status_) on_status_(reason, value);
}

void SerialLayer::Open(const std::string& device) {
    Close();
    device_ = device;
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    // A port is ours alone: flock keeps out this and every cooperating process (TIOCEXCL does
    // not stop a privileged one), TIOCEXCL keeps out the others.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    ::ioctl(fd, TIOCEXCL);
    // Edge-triggered: the reader is woken by bytes that arrive, not by bytes that merely wait.
    int epoll_fd = ::epoll_create1(EPOLL_CLOEXEC);
    int wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event port_event{};
    port_event.events = EPOLLIN | EPOLLET | EPOLLHUP | EPOLLERR;
    port_event.data.fd = fd;
    epoll_event wake_event{};
    wake_event.events = EPOLLIN;
    wake_event.data.fd = wake_fd;
    if (epoll_fd < 0 || wake_fd < 0 || ::epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &port_event) != 0 ||
        ::epoll_ctl(epoll_fd, EPOLL_CTL_ADD, wake_fd, &wake_event) != 0) {
        if (epoll_fd >= 0) ::close(epoll_fd);
        if (wake_fd >= 0) ::close(wake_fd);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return;
    }
    fd_ = fd;
    epoll_fd_ = epoll_fd;
    wake_fd_ = wake_fd;
    held_.clear();
    held_begin_ = 0;
    overlong_ = false;
    hung_up_ = false;
    Report(HR_Connect, device_);
}

void ApplyLineSettings(termios& settings, int data_bits, char parity, int stop, bool softflow,
                       bool hardflow) {
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (data_bits) {
        case 5:
            settings.c_cflag |= CS5;
            break;
        case 6:
            settings.c_cflag |= CS6;
            break;
        case 7:
            settings.c_cflag |= CS7;
            break;
        default:
            settings.c_cflag |= CS8;
            break;
    }
    switch (parity) {
        case 'O':
            settings.c_cflag |= PARENB | PARODD;
            break;
        case 'E':
            settings.c_cflag |= PARENB;
            break;
        case 'M':
            settings.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 'S':
            settings.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
    }
    // Termios has no one-and-a-half: CSTOPB gives it with five data bits and two otherwise.
    if (stop == 1 || stop == 2) settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (softflow) settings.c_iflag |= IXON | IXOFF;
    if (hardflow) settings.c_cflag |= CRTSCTS;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

bool SerialLayer::Configure(int baud, int data_bits, char parity, int stop, bool softflow,
                            bool hardflow) {
    if (fd_ < 0) return false;
    termios settings{};
    if (::tcgetattr(fd_, &settings) != 0) return false;
    ApplyLineSettings(settings, data_bits, parity, stop, softflow, hardflow);
    const speed_t constant = SpeedConstant(baud);
    if (constant != B0) {
        ::cfsetispeed(&settings, constant);
        ::cfsetospeed(&settings, constant);
    }
    // Goes on when the driver refuses part of it, so that the rate below is set anyway.
    bool applied = ::tcsetattr(fd_, TCSANOW, &settings) == 0;
    if (constant != B0) return applied;

    termios2 custom{};
    if (::ioctl(fd_, TCGETS2, &custom) != 0) return false;
    custom.c_cflag &= ~(CBAUD | (CBAUD << 16));  // the input rate sits 16 bits higher
    custom.c_cflag |= BOTHER | (BOTHER << 16);
    custom.c_ispeed = static_cast<speed_t>(baud);
    custom.c_ospeed = static_cast<speed_t>(baud);
    applied = ::ioctl(fd_, TCSETS2, &custom) == 0 && applied;
    return applied;
}

int SerialLayer::ActualBaudRate() const {
    if (fd_ < 0) return 0;
    termios2 current{};
    if (::ioctl(fd_, TCGETS2, &current) != 0) return 0;
    return static_cast<int>(current.c_ospeed);
}

void SerialLayer::Send(const std::string& data) {
    if (fd_ < 0) return;
    std::size_t done = 0;
    auto last_progress = Clock::now();
    while (done < data.size()) {
        const ssize_t written = ::write(fd_, data.data() + done, data.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            sent_ += static_cast<std::uint64_t>(written);
            last_progress = Clock::now();
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return;  // device gone or refused: nothing to report
        const int left =
            MillisecondsLeft(last_progress + std::chrono::milliseconds(send_stall_limit_ms_));
        if (left == 0) return;
        const short seen = PollFor(fd_, POLLOUT, left);
        if (seen & (POLLERR | POLLNVAL)) return;
    }
}

void SerialLayer::PullWaiting() {
    char buffer[65536];
    std::size_t total = 0;
    while (total < kMaxPullBytes) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            held_.append(buffer, static_cast<std::size_t>(got));
            total += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // EAGAIN: nothing more waits; 0 or another error (EIO, ENODEV): the device hung up.
        if (got == 0 || errno != EAGAIN) hung_up_ = true;
        return;
    }
}

std::string SerialLayer::TakeHeld(std::size_t n) {
    std::string taken = held_.substr(held_begin_, n);
    SkipHeld(n);
    return taken;
}

void SerialLayer::DropHeld(std::size_t n) {
    SkipHeld(n);
    dropped_ += n;
    consumed_ += n;
}

void SerialLayer::SkipHeld(std::size_t n) {
    held_begin_ += n;
    if (held_begin_ == held_.size()) {
        held_.clear();
        held_begin_ = 0;
    } else if (held_begin_ >= 65536 && held_begin_ * 2 >= held_.size()) {
        held_.erase(0, held_begin_);
        held_begin_ = 0;
    }
}

std::string SerialLayer::RecvTerminated(int timeout_ms, const std::string& terminator) {
    if (fd_ < 0 || terminator.empty()) return {};
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t search_from = held_begin_;
    std::size_t pulled = 0;
    for (;;) {
        const std::size_t found = held_.find(terminator, search_from);
        if (found != std::string::npos) {
            const std::size_t length = found - held_begin_;
            if (overlong_ || length > kMaxLineBytes) {
                // The end of a line too long to be one: it goes with its terminator.
                DropHeld(length + terminator.size());
                overlong_ = false;
                search_from = held_begin_;
                continue;
            }
            std::string line = TakeHeld(length);
            SkipHeld(terminator.size());
            consumed_ += line.size() + terminator.size();
            return line;
        }
        // No terminator: past the cap (or inside a line already too long) the held bytes go,
        // all but those a terminator split over two pieces may begin in.
        const std::size_t keep = terminator.size() - 1;
        if ((overlong_ || HeldSize() > kMaxLineBytes) && HeldSize() > keep) {
            DropHeld(HeldSize() - keep);
            overlong_ = true;
        }
        // Only the new bytes (and the tail that a split terminator may begin in) need a look.
        const std::size_t tail = std::min(HeldSize(), keep);
        search_from = held_.size() - tail;
        if (timeout_ms == 0 && pulled >= kMaxPullBytes) return {};
        const std::size_t before = held_.size();
        PullWaiting();
        pulled += held_.size() - before;
        if (held_.size() != before) continue;
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return {};
        if (PollFor(fd_, POLLIN, left) & (POLLERR | POLLHUP | POLLNVAL)) {
            PullWaiting();
            if (held_.size() == before) return {};
        }
    }
}

std::string SerialLayer::RecvPacket(int timeout_ms) {
    if (fd_ < 0) return {};
    if (HeldSize() == 0) {
        PullWaiting();
        if (HeldSize() == 0 && timeout_ms > 0) {
            PollFor(fd_, POLLIN, timeout_ms);
            PullWaiting();
        }
    }
    const std::size_t size = HeldSize();
    consumed_ += size;
    return TakeHeld(size);
}

bool SerialLayer::CanRead(int timeout_ms) {
    if (fd_ < 0) return false;
    if (HeldSize() > 0 || BytesWaiting() > 0) return true;
    return (PollFor(fd_, POLLIN, timeout_ms) & POLLIN) != 0;
}

std::size_t SerialLayer::BytesWaiting() const {
    if (fd_ < 0) return 0;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

bool SerialLayer::HasCompleteLine(const std::string& terminator) const {
    if (HeldSize() == 0) return false;
    if (terminator.empty()) return true;
    return held_.find(terminator, held_begin_) != std::string::npos;
}

bool SerialLayer::WaitForNewInput(int timeout_ms) {
    if (epoll_fd_ < 0) {
        // No port: sleep out the slice rather than return at once to a caller that loops.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return false;
    }
    epoll_event events[2];
    const int count = ::epoll_wait(epoll_fd_, events, 2, timeout_ms);
    if (count <= 0) return false;  // time-out, or a signal: the caller's loop decides again
    for (int i = 0; i < count; ++i) {
        if (events[i].data.fd == wake_fd_) {
            std::uint64_t value;
            while (::read(wake_fd_, &value, sizeof value) > 0) {
            }
        }
    }
    return true;
}

void SerialLayer::WakeReader() {
    if (wake_fd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void SerialLayer::Flush() {
    if (fd_ < 0) return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
        if (Clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::tcdrain(fd_);
}

void SerialLayer::Purge() {
    if (fd_ < 0) return;
    // Input only: every caller drains the output first, and on a pseudo-terminal the output
    // queue reads as empty while the peer has not yet read it, so purging output there would
    // throw away the last command (the quit command sent just before closing).
    ::tcflush(fd_, TCIFLUSH);
    held_.clear();
    held_begin_ = 0;
    overlong_ = false;
}

void SerialLayer::Close() {
    if (fd_ < 0) return;
    ::close(epoll_fd_);
    ::close(wake_fd_);
    // The exclusive flag belongs to the terminal, not to this handle: left set, it would refuse
    // the next open while anyone else still holds the device.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = epoll_fd_ = wake_fd_ = -1;
    held_.clear();
    held_begin_ = 0;
    overlong_ = false;
    Report(HR_SerialClose, device_);
}

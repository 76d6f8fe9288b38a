/*
 * Runs the master side of a pseudo-terminal on a background thread. Callers add Items to queue_ or
 * clear it under mutex_, then write to an eventfd so that the thread's poll returns. Run sends
 * each item once it is due and its delay has passed, appends whatever the application wrote to
 * received_, and hands that piece to the responder. changed_ is notified when received_ grows, an
 * item is fully written, the queue is dropped or the master closes, and the Wait methods and
 * Unplug wait on it. The destructor stops and joins the thread before closing any descriptor.
 */
#include "station_sim/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <stdexcept>

PtyPeer::PtyPeer() {
    if (::openpty(&master_fd_, &slave_fd_, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    ::fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_fd_, F_SETFL, ::fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
    termios raw{};
    ::tcgetattr(slave_fd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_fd_, TCSANOW, &raw);
    char name[PATH_MAX];
    // A throwing constructor runs no destructor, so both ends are closed here by hand.
    if (::ptsname_r(master_fd_, name, sizeof name) != 0) {
        ::close(master_fd_);
        ::close(slave_fd_);
        throw std::runtime_error("ptsname failed");
    }
    slave_path_ = name;
    // The eventfd is non-blocking, so the drain loop in Run stops once the counter has been read.
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The thread starts last, because Run reads the descriptors without locking.
    thread_ = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Setting stop_ alone would not end a poll with no timeout; the wake makes the thread see it.
    Wake();
    thread_.join();
    // Unplugging closes the master and sets it to -1.
    if (master_fd_ >= 0) ::close(master_fd_);
    ::close(slave_fd_);
    ::close(wake_fd_);
}

void PtyPeer::Wake() {
    const std::uint64_t one = 1;
    // Any nonzero counter makes poll report POLLIN, so several wakes before the thread runs count
    // as one.
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void PtyPeer::Enqueue(Item item) {
    {
        std::lock_guard lock(mutex_);
        // While silent or unplugged, new items are discarded.
        if (silent_ || unplugged_) return;
        // Only an item that enters an empty queue is timed from now; later ones are timed in Run
        // from the moment the item before them finishes. For example, SendAfter(100, a) then
        // SendAfter(50, b) sends a after about 100 ms and b about 50 ms after a is fully written.
        if (queue_.empty()) front_due_ = Clock::now() + std::chrono::milliseconds(item.delay_ms);
        queue_.push_back(std::move(item));
    }
    Wake();
}

void PtyPeer::Send(std::string bytes) {
    Enqueue({0, std::move(bytes), false});
}

void PtyPeer::SendAfter(int delay_ms, std::string bytes) {
    Enqueue({delay_ms, std::move(bytes), false});
}

void PtyPeer::Play(const std::vector<Step>& script) {
    for (const Step& step : script) SendAfter(step.delay_ms, step.bytes);
}

void PtyPeer::SendGarbage(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage(count, '\0');
    for (char& c : garbage) c = static_cast<char>(byte(random));
    Send(std::move(garbage));
}

bool PtyPeer::WaitAllSent(int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return queue_.empty(); });
}

std::size_t PtyPeer::BytesSent() const {
    std::lock_guard lock(mutex_);
    return bytes_sent_;
}

std::string PtyPeer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void PtyPeer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

bool PtyPeer::WaitForReceived(const std::function<bool(const std::string&)>& done, int timeout_ms) {
    std::unique_lock lock(mutex_);
    // done is called with mutex_ held, so it must not call this peer's locking methods such as
    // Received, or the thread deadlocks.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return done(received_); });
}

bool PtyPeer::WaitForReceived(std::size_t count, int timeout_ms) {
    return WaitForReceived([count](const std::string& got) { return got.size() >= count; },
                           timeout_ms);
}

void PtyPeer::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void PtyPeer::DropQueued() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        // The half-written item is gone, so the next item starts at offset 0.
        front_written_ = 0;
    }
    changed_.notify_all();
}

void PtyPeer::GoSilent() {
    {
        std::lock_guard lock(mutex_);
        // Run also checks silent_ before calling the responder, so no replies go out either.
        silent_ = true;
        queue_.clear();
        front_written_ = 0;
    }
    changed_.notify_all();
}

void PtyPeer::Resume() {
    std::lock_guard lock(mutex_);
    silent_ = false;
}

void PtyPeer::StopReading() {
    {
        std::lock_guard lock(mutex_);
        // The wake makes Run rebuild its poll set without POLLIN on the master.
        reading_ = false;
    }
    Wake();
}

void PtyPeer::ResumeReading() {
    {
        std::lock_guard lock(mutex_);
        reading_ = true;
    }
    Wake();
}

void PtyPeer::UnplugAfter(int delay_ms) {
    Enqueue({delay_ms, {}, true});
}

void PtyPeer::Unplug() {
    {
        std::lock_guard lock(mutex_);
        // Once unplugged, later calls return at once.
        if (unplugged_) return;
        queue_.clear();
        front_written_ = 0;
        // The queue becomes a single unplug item that is due now, so Run closes the master on its
        // next pass.
        queue_.push_back({0, {}, true});
        front_due_ = Clock::now();
    }
    Wake();
    std::unique_lock lock(mutex_);
    // Woken by Run's notify after CloseMasterLocked.
    changed_.wait(lock, [this] { return unplugged_; });
}

bool PtyPeer::Unplugged() const {
    std::lock_guard lock(mutex_);
    return unplugged_;
}

// The caller must hold mutex_. From here on Run polls only the eventfd.
void PtyPeer::CloseMasterLocked() {
    ::close(master_fd_);
    master_fd_ = -1;
    unplugged_ = true;
    queue_.clear();
    front_written_ = 0;
}

void PtyPeer::Run() {
    std::string buffer(65536, '\0');
    for (;;) {
        // A timeout of -1 means poll waits until a wake or activity on the master.
        int timeout = -1;
        bool want_out = false;
        bool reading;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            reading = reading_;
            if (!queue_.empty() && master_fd_ >= 0) {
                const auto now = Clock::now();
                if (now >= front_due_) {
                    // After closing, the loop starts over so that stop_ and the new state are read
                    // again under the lock.
                    if (queue_.front().unplug) {
                        CloseMasterLocked();
                        changed_.notify_all();
                        continue;
                    }
                    want_out = true;
                } else {
                    const auto wait =
                        std::chrono::ceil<std::chrono::milliseconds>(front_due_ - now);
                    timeout = static_cast<int>(wait.count());
                }
            }
        }
        // poll runs without the lock so that other threads can enqueue meanwhile. A master entry
        // with no events still reports errors and hang-ups.
        pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {master_fd_, 0, 0}};
        if (reading) fds[1].events |= POLLIN;
        if (want_out) fds[1].events |= POLLOUT;
        // After an unplug only the eventfd is polled.
        const nfds_t count = master_fd_ >= 0 ? 2 : 1;
        // An interrupted poll just goes round again; any other poll error ends the thread's loop.
        if (::poll(fds, count, timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            std::uint64_t value;
            while (::read(wake_fd_, &value, sizeof value) > 0) {
            }
        }
        if (count < 2) continue;
        if (fds[1].revents & POLLIN) {
            const ssize_t got = ::read(master_fd_, buffer.data(), buffer.size());
            if (got > 0) {
                const std::string piece(buffer.data(), static_cast<std::size_t>(got));
                Responder responder;
                {
                    std::lock_guard lock(mutex_);
                    received_ += piece;
                    // The responder is copied under the lock and called after it is released, so
                    // it can call Send and the other locking methods.
                    if (!silent_) responder = responder_;
                }
                changed_.notify_all();
                if (responder) responder(*this, piece);
            }
        }
        if (want_out && (fds[1].revents & POLLOUT)) {
            std::lock_guard lock(mutex_);
            // DropQueued or GoSilent may have emptied the queue between poll and this point.
            if (queue_.empty()) continue;  // went silent meanwhile
            Item& front = queue_.front();
            // A non-blocking write may take only part of the item; front_written_ keeps the offset
            // and the rest goes on a later POLLOUT.
            const ssize_t written = ::write(master_fd_, front.bytes.data() + front_written_,
                                            front.bytes.size() - front_written_);
            if (written > 0) {
                front_written_ += static_cast<std::size_t>(written);
                bytes_sent_ += static_cast<std::size_t>(written);
            }
            if (front_written_ == front.bytes.size()) {
                queue_.pop_front();
                front_written_ = 0;
                if (!queue_.empty()) {
                    // The next item's delay counts from now, when the item before it has been
                    // fully written.
                    front_due_ = Clock::now() + std::chrono::milliseconds(queue_.front().delay_ms);
                }
                changed_.notify_all();
            }
        }
        // The master reports an error only when no slave handle exists, and the peer keeps one;
        // should it happen anyway, do not turn it into a busy loop.
        if ((fds[1].revents & (POLLERR | POLLNVAL)) && !(fds[1].revents & POLLIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

/*
 * Passes blocks from Append through a mutex-guarded queue to a thread that writes them in order to
 * a partial file. Finish renames that file to the target once the queue has drained, and the
 * destructor stops and joins the thread.
 */
#include "sim/block_writer.h"

#include <fcntl.h>
#include <unistd.h>

namespace sim {

BlockWriter::BlockWriter(std::filesystem::path target) : target_(std::move(target)) {
    partial_ = target_.parent_path() / (".partial-" + target_.filename().string());
    fd_ = open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A failed open counts as a write failure: the thread still runs but drops every block, and
    // Finish returns false.
    failed_ = fd_ < 0;
    thread_ = std::thread([this] { Run(); });
}

BlockWriter::~BlockWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (fd_ >= 0) close(fd_);
    if (!finished_) {
        std::error_code ignored;
        std::filesystem::remove(partial_, ignored);
    }
}

void BlockWriter::Append(Bytes block) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(block));
    }
    changed_.notify_all();
}

bool BlockWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() || failed_; });
    if (failed_) return false;
    lock.unlock();
    bool closed = close(fd_) == 0;
    fd_ = -1;
    std::error_code error;
    if (closed) std::filesystem::rename(partial_, target_, error);
    finished_ = closed && !error;
    return finished_;
}

void BlockWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
        // The thread leaves only once the queue is empty, so blocks appended before the destructor
        // are still written.
        if (queue_.empty()) return;  // closing, and nothing left to write
        Bytes& block = queue_.front();
        bool ok = !failed_;
        lock.unlock();
        // write may take only part of a block: 4096 bytes answered with 1000 leave 3096 for the
        // next call. A return of 0 or -1 marks the block as failed.
        for (size_t done = 0; ok && done < block.size();) {
            ssize_t n = write(fd_, block.data() + done, block.size() - done);
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        lock.lock();
        if (!ok) failed_ = true;
        queue_.pop_front();
        changed_.notify_all();
    }
}

}  // namespace sim

// Writes an upload's blocks to disk on a thread of its own, so that the phone answers the next
// packet while the last block is still being written. The file appears under its name only
// once every block is in (Finish); until then it is a partial file beside it, removed when
// the upload is given up.
//
// Thread safety: one thread (the phone's) calls the methods; the writing thread is internal.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "sim/wire.h"

namespace sim {

class BlockWriter {
  public:
    // Starts an empty partial file for target.
    explicit BlockWriter(std::filesystem::path target);
    // Stops the thread; removes the partial file unless Finish succeeded.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void Append(Bytes block);
    // Waits for every block, closes the partial file and renames it to the target. False
    // when any write failed.
    bool Finish();

  private:
    void Run();

    std::filesystem::path target_;
    std::filesystem::path partial_;
    std::mutex mutex_;  // guards queue_, closing_ and failed_
    std::condition_variable changed_;
    std::deque<Bytes> queue_;
    bool closing_ = false;
    bool failed_ = false;
    bool finished_ = false;
    int fd_ = -1;
    std::thread thread_;
};

}  // namespace sim

#pragma once
// Taking a new buffer's pages from the system ahead of its writer.
#include <cstddef>
#include <thread>
#include <vector>

namespace ie {

// Takes the pages of a new buffer from the system on other threads, ahead of
// a caller that then writes the buffer from its start (a decoder filling a
// picture): the zero-filling the system does for every new page runs beside
// the caller's work instead of inside it. Small buffers, one-thread runs and
// systems without the call are left alone. It waits for its threads when
// destroyed; the buffer must outlive it.
class TPagesAhead {
public:
  TPagesAhead(void* data, size_t bytes);
  ~TPagesAhead();
  TPagesAhead(const TPagesAhead&) = delete;
  TPagesAhead& operator=(const TPagesAhead&) = delete;

private:
  std::vector<std::thread> threads_;
};

}  // namespace ie

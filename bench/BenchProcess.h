#pragma once
// Whole programs timed as processes: our side and a peer program alike, so
// that start-up and file writing count on both sides. Each run's wall time
// and the processor time the kernel accounted to it (user and system, all its
// threads) are recorded; ours and the peer run in turn, A B A B.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <string>
#include <vector>

#include "BenchPeers.h"

extern char** environ;

namespace mvbench {

struct TProcessTime {
  double wall = -1, cpu = -1;  // seconds; negative when the run failed
};

// A program's words and the argument vector of posix_spawn over them.
struct TArgv {
  std::vector<std::string> words;
  std::vector<char*> argv;
  TArgv(const QString& program, const QStringList& args) : words{program.toStdString()} {
    for (const QString& a : args) words.push_back(a.toStdString());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
  }
  char* const* data() { return argv.data(); }
};

// One run of a program with its output thrown away.
inline TProcessTime ProcessRun(const QString& program, const QStringList& args) {
  TArgv argv(program, args);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv.argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  TProcessTime t;
  if (rc != 0) return t;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
  return t;
}

// `runs` pairs of ours and the peer in turn (after one run of each not
// counted): wall times under key and peerKey, processor times under
// key + " cpu" and peerKey + " cpu". False when a run failed.
inline bool ProcessPair(const std::string& key, const QString& ours, const QStringList& oursArgs,
                        const std::string& peerKey, const QString& peer, const QStringList& peerArgs, int runs = 5) {
  if (ProcessRun(ours, oursArgs).wall < 0 || ProcessRun(peer, peerArgs).wall < 0) return false;
  for (int i = 0; i < runs; ++i) {
    const TProcessTime a = ProcessRun(ours, oursArgs), b = ProcessRun(peer, peerArgs);
    if (a.wall < 0 || b.wall < 0) return false;
    RecordTime(key, a.wall);
    RecordTime(peerKey, b.wall);
    RecordTime(key + " cpu", a.cpu);
    RecordTime(peerKey + " cpu", b.cpu);
  }
  return true;
}

// Median wall time of runs of a program alone, in seconds (-1 when it failed).
inline double ProcessMedian(const QString& program, const QStringList& args, int runs = 5) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const TProcessTime r = ProcessRun(program, args);
    if (r.wall < 0) return -1;
    t.push_back(r.wall);
  }
  return MedianOf(t);
}

}  // namespace mvbench

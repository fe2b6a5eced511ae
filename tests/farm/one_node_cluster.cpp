// Starting and stopping the tests' own one-node Slurm cluster.
#include "one_node_cluster.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "farm_fixture.h"

extern char **environ;

namespace farm_test {

namespace {

using namespace std::chrono_literals;

// The program's path, looked up on PATH and in the sbin folders, where
// Debian puts the daemons; "" when it is not installed.
std::string findProgram(const std::string &name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/local/sbin";
  std::size_t start = 0;
  // An end clamped to the path's size makes start one past it, which ends the loop after the last
  // entry. Empty entries, as in "/bin::/usr/bin", are skipped by the end > start test below.
  while (start <= path.size()) {
    std::size_t end = std::min(path.find(':', start), path.size());
    fs::path candidate = fs::path(path.substr(start, end - start)) / name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    start = end + 1;
  }
  return "";
}

// A port nobody listens on now; the daemons take it a moment later.
int freePort() {
  // The port stays 0 in the zeroed address, so bind lets the kernel pick a free one and
  // getsockname reads it back. The result is -1 if either call fails.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(s);
  return port;
}

std::string shortHostName() {
  // The buffer is zeroed and its last byte is withheld from gethostname, so even a name cut short
  // ends in a null.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  std::string host = name;
  return host.substr(0, host.find('.'));
}

std::string userName() {
  const passwd *user = ::getpwuid(::getuid());
  return user ? user->pw_name : "root";
}

// Polls ready every 100 ms until it holds or the limit passes. Once ready returns true it is not
// called again, which stop() needs because a process can be reaped only once.
template <typename Ready> bool waitFor(Ready ready, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready())
      return true;
    std::this_thread::sleep_for(100ms);
  }
  // A last look after the deadline catches a condition that came true during the final sleep.
  return ready();
}

} // namespace

// The caller's SLURM_CONF is saved before start() replaces it. When start() fails, stop() runs at
// once, so a skipped test leaves no daemon, folder or changed variable behind; the destructor then
// calls stop() again, which must be harmless.
OneNodeCluster::OneNodeCluster() {
  if (const char *conf = std::getenv("SLURM_CONF")) {
    hadConf_ = true;
    previousConf_ = conf;
  }
  failure_ = start();
  if (!failure_.empty())
    stop();
}

OneNodeCluster::~OneNodeCluster() {
  stop();
}

// Starts a daemon with its output in a log under folder_ and remembers its process id for stop().
// The first word must be a full path, as posix_spawn does not search PATH. Returns -1 if the
// process could not be started.
pid_t OneNodeCluster::spawn(const std::vector<std::string> &words, const std::string &log) {
  std::vector<char *> argv;
  for (const std::string &word : words)
    argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/" + log).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error joins standard output in the log, so this has to come after the log is opened
  // as descriptor 1.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pid > 0)
    daemons_.push_back(pid);
  return pid;
}

std::string OneNodeCluster::logTail(const std::string &log) const {
  std::string text = readBytes(folder_ + "/" + log);
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  // Only the last 300 bytes are kept, so a skip message stays readable.
  std::size_t from = text.size() > 300 ? text.size() - 300 : 0;
  return log + ": ..." + text.substr(from);
}

// Brings the cluster up in order: the programs are looked up, munged gets its key and opens its
// socket, slurm.conf is written to point at that socket, and then the two Slurm daemons start.
// Returns "" once the node is idle, otherwise the reason. A failure return cleans up nothing here;
// the constructor calls stop() for that.
std::string OneNodeCluster::start() {
  std::string munged = findProgram("munged"), controller = findProgram("slurmctld"),
              node = findProgram("slurmd");
  for (const char *client : {"sbatch", "squeue", "sinfo", "scancel"})
    if (findProgram(client).empty())
      return std::string("Slurm's ") + client +
             " is not installed (scripts/setup.sh installs "
             "slurm-wlm and munge)";
  if (munged.empty() || controller.empty() || node.empty())
    return "munged, slurmctld or slurmd is not installed (scripts/setup.sh installs slurm-wlm "
           "and munge)";
  char pattern[] = "/tmp/kova-slurm-XXXXXX"; // short: the munge socket's path is limited
  if (!::mkdtemp(pattern))
    return "cannot make a folder for the cluster";
  // Set only once the folder exists, so that stop() after an earlier failure has nothing to
  // remove.
  folder_ = pattern;
  fs::create_directories(folder_ + "/state");
  fs::create_directories(folder_ + "/spool");
  {
    // The enclosing block closes the stream, so the whole key is on disk before munged reads it.
    std::ofstream key(folder_ + "/munge.key", std::ios::binary);
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(1024, '\0');
    random.read(bytes.data(), std::streamsize(bytes.size()));
    key << bytes;
  }
  fs::permissions(folder_ + "/munge.key", fs::perms::owner_read | fs::perms::owner_write);
  std::string socket = folder_ + "/munge.socket";
  spawn({munged, "--foreground", "--force", "--socket=" + socket,
         "--key-file=" + folder_ + "/munge.key", "--pid-file=" + folder_ + "/munged.pid",
         "--seed-file=" + folder_ + "/munged.seed", "--log-file=" + folder_ + "/munged.log"},
        "munged.out");
  if (!waitFor([&] { return fs::exists(socket); }, 10s))
    return "munged did not start: " + logTail("munged.out");

  int controllerPort = freePort(), nodePort = freePort();
  std::string host = shortHostName();
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; a machine
  // with 16 gives 6.
  unsigned cpus = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::string conf = folder_ + "/slurm.conf";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before either daemon opens it.
  std::ofstream(conf) << "ClusterName=kova-test\n"
                      << "SlurmctldHost=" << host << "(127.0.0.1)\n"
                      << "SlurmctldPort=" << controllerPort << "\n"
                      << "SlurmdPort=" << nodePort << "\n"
                      << "SlurmUser=" << userName() << "\n"
                      << "AuthType=auth/munge\nCredType=cred/munge\n"
                      << "AuthInfo=socket=" << socket << "\n"
                      << "StateSaveLocation=" << folder_ << "/state\n"
                      << "SlurmdSpoolDir=" << folder_ << "/spool\n"
                      << "SlurmctldPidFile=" << folder_ << "/slurmctld.pid\n"
                      << "SlurmdPidFile=" << folder_ << "/slurmd.pid\n"
                      << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                      << "JobAcctGatherType=jobacct_gather/none\n"
                      << "AccountingStorageType=accounting_storage/none\n"
                      << "SelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
                      << "MpiDefault=none\nReturnToService=2\n"
                      // Scheduled every second, not every minute: the test
                      // waits for each wave of tasks and for the join.
                      << "SchedulerParameters=sched_interval=1,sched_min_interval=100000\n"
                      << "NodeName=kova-node NodeHostname=" << host
                      << " NodeAddr=127.0.0.1 CPUs=" << cpus << " State=UNKNOWN\n"
                      << "PartitionName=kova Nodes=kova-node Default=YES MaxTime=INFINITE "
                         "State=UP\n";
  ::setenv("SLURM_CONF", conf.c_str(), 1);
  // With -D the daemon stays in the foreground, so the process id that spawn() recorded is the
  // daemon's own and stop() signals the right process.
  spawn({controller, "-D", "-i", "-f", conf}, "slurmctld.log");
  spawn({node, "-D", "-N", "kova-node", "-f", conf}, "slurmd.log");
  bool idle = waitFor(
      [&] {
        HostRun state = shellCommand("sinfo --noheader --nodes=kova-node --format=%T");
        // Compares only the beginning, as the output ends in a newline.
        return state.status == 0 && state.out.rfind("idle", 0) == 0;
      },
      30s);
  if (!idle)
    return "the node did not come up: " + logTail("slurmctld.log") + " " + logTail("slurmd.log");
  return "";
}

// The daemons stopped in the reverse order of their start, each asked
// first and then killed if it has not ended within ten seconds.
void OneNodeCluster::stop() {
  for (auto pid = daemons_.rbegin(); pid != daemons_.rend(); ++pid) {
    ::kill(*pid, SIGTERM);
    int status = 0;
    // waitpid with WNOHANG both checks for the end and reaps the process, so a daemon that stops
    // in time needs no further wait.
    bool ended = waitFor([&] { return ::waitpid(*pid, &status, WNOHANG) == *pid; }, 10s);
    if (!ended) {
      ::kill(*pid, SIGKILL);
      ::waitpid(*pid, &status, 0);
    }
  }
  // Forgotten once reaped, so a second stop() cannot signal an id the system has since given to
  // another process.
  daemons_.clear();
  // A variable that was unset before is removed again, not left as an empty string.
  if (hadConf_)
    ::setenv("SLURM_CONF", previousConf_.c_str(), 1);
  else
    ::unsetenv("SLURM_CONF");
  std::error_code ignored;
  if (!folder_.empty())
    fs::remove_all(folder_, ignored);
  // An empty folder_ makes a second stop() skip the removal.
  folder_.clear();
}

} // namespace farm_test

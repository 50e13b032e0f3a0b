#include "util/fs/sticky_folder.hpp"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvane::fs {

namespace {

// The capability that lets a process act as the owner of any file, past the sticky bit too. Not
// every process of the super-user has it (one in a container may not), so it is asked for.
bool may_act_for_any_owner() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

}  // namespace

bool may_remove_entry(const boost::filesystem::path& folder, uid_t owner) {
  struct stat info;
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  if ((info.st_mode & S_ISVTX) == 0) return true;
  const uid_t self = ::geteuid();
  return self == owner || self == info.st_uid || may_act_for_any_owner();
}

}  // namespace tolvane::fs

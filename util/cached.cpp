/*
 * Backs cached_base with one shared registry built on first use: a recency list, a list kept empty
 * whose end marks unregistered objects, and a mutex that touch and purge hold throughout.
 */
#include "util/cached.hpp"

#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

namespace tolvane {

struct cached_base::registry {
  // Front: least recently used.
  std::list<cached_base*> entries;
  // Never holds anything: its end marks an object that is not registered.
  std::list<cached_base*> unregistered;
  boost::mutex mutex;

  static registry& get() {
    static registry shared;
    return shared;
  }
};

cached_base::cached_base() : position_(registry::get().unregistered.end()) {}

cached_base::cached_base(const cached_base&) : cached_base() {}

// Unlinks the object, so no later purge reaches it.
cached_base::~cached_base() { touch(false); }

void cached_base::touch(bool keep) {
  registry& shared = registry::get();
  const boost::lock_guard<boost::mutex> lock(shared.mutex);
  if (position_ != shared.unregistered.end()) {
    shared.entries.erase(position_);
    position_ = shared.unregistered.end();
  }
  if (keep) position_ = shared.entries.insert(shared.entries.end(), this);
}

bool cached_base::purge() {
  registry& shared = registry::get();
  const boost::lock_guard<boost::mutex> lock(shared.mutex);
  // Half, rounded up: with 5 entries the loop stops once 3 have released something; entries that
  // release nothing do not count.
  std::size_t wanted = (shared.entries.size() + 1) / 2;
  bool released = false;
  for (auto it = shared.entries.begin(); wanted > 0 && it != shared.entries.end();) {
    const auto next = std::next(it);
    if ((*it)->release()) {
      released = true;
      --wanted;
    }
    it = next;
  }
  return released;
}

}  // namespace tolvane

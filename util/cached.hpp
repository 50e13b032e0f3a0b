// A process-wide registry of objects that cache data they can rebuild, so that memory can
// be given back under pressure.
//
// An object enters the registry with its first touch(true) and moves to the most recently
// used end with every later one; purge() asks the least recently used half of the
// registry to release their data. Purging neither reorders nor removes entries. One mutex
// guards the registry; release() runs with it held and must not touch, construct or
// destroy any cached object. Objects are destroyed through their own type (the destructor
// is not virtual) and leave the registry then; a derived class whose objects die while
// other threads purge should call touch(false) first in its own destructor, so that no
// purge reaches a half-destroyed object.
#pragma once

#include <list>

namespace tolvane {

class cached_base {
 public:
  cached_base();
  // A copy caches nothing yet: it starts unregistered, and assignment keeps each
  // object's own place.
  cached_base(const cached_base&);
  cached_base& operator=(const cached_base&) { return *this; }

  // true moves the object to the most recently used end (registering it if needed); false
  // takes it out of the registry.
  void touch(bool keep);

  // Asks objects from the least recently used end to release their data until half the
  // registry (rounded up) has released something or every object was asked. True if any
  // object released something.
  static bool purge();

  struct registry;

 protected:
  ~cached_base();

  // Drops whatever can be rebuilt; false if there was nothing to drop.
  virtual bool release() = 0;

 private:
  // The object's place in the registry, or the end of an always-empty list when it is
  // not registered, so that unlinking takes constant time.
  std::list<cached_base*>::iterator position_;
};

}  // namespace tolvane

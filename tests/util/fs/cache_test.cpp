/*
 * Tests the process-wide lookup that turns a slash-separated name into a shared node. The first
 * part of the name picks a mounted root archive, and later parts walk into folders and into
 * resource files found along the way. Nodes are shared while someone holds them, resolve to an
 * archive and a path inside it, and keep that answer until reset. Each fixture mounts a fresh
 * temporary folder under a root named after the running test. The default roots, and how
 * base_dir.txt redirects BASE, are tested too.
 */
#include "util/fs/cache.hpp"

#include <SDL_filesystem.h>
#include <SDL_thread.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <boost/make_shared.hpp>
#include <functional>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"
#include "util/fs/dir_archive.hpp"
#include "util/fs/res_archive.hpp"

namespace {

using fs_test::build_res;
using fs_test::read_file;
using fs_test::write_file;
using tolvane::fs::dir_archive;
using tolvane::fs::get_node;
using tolvane::fs::name_list;
using tolvane::fs::node_ptr;
using tolvane::fs::res_archive;

// Each test mounts the temporary folder under a root name of its own, since the registries
// live for the whole process.
class NodeCache : public testing::Test {
 protected:
  void SetUp() override {
    // Gives a root name of its own to each test, for example "TOneNodePerNameWhileHeld", so a root
    // mounted by an earlier test in the same process is never reused.
    root = std::string("T") + testing::UnitTest::GetInstance()->current_test_info()->name();
    archive = boost::make_shared<dir_archive>(dir.str());
    // Registers the archive for the root name, so later get_node calls with names under root
    // resolve into the temporary folder.
    tolvane::fs::mount(root, archive);
  }

  fs_test::temp_dir dir;
  std::string root;
  boost::shared_ptr<dir_archive> archive;
};

TEST_F(NodeCache, UnknownRootsGiveNoNodeOrNodesInNoArchive) {
  // An empty name and a bare unknown root give a null pointer. A deeper name under an unknown root
  // still gives a node, with no parent, that acts as a missing file for every operation.
  EXPECT_FALSE(get_node(""));
  EXPECT_FALSE(get_node("FOO"));
  const node_ptr orphan = get_node("FOO/x");
  ASSERT_TRUE(orphan);
  EXPECT_FALSE(orphan->parent);
  try {
    orphan->read();
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::file_not_found& e) {
    EXPECT_EQ(fs_test::file_name_of(e), "FOO/x");
  }
  EXPECT_THROW(orphan->write("x"), tolvane::file_not_found);
  EXPECT_THROW(orphan->open_streambuf(1), tolvane::file_not_found);
  EXPECT_FALSE(orphan->exists());
  // Removing a missing file is not an error.
  EXPECT_NO_THROW(orphan->remove());
  EXPECT_TRUE(orphan->list().empty());
}

TEST_F(NodeCache, OneNodePerNameWhileHeld) {
  node_ptr first = get_node(root + "/data/x.txt");
  // While first is held, the same name gives the very same node.
  EXPECT_EQ(get_node(root + "/data/x.txt"), first);
  EXPECT_EQ(first->parent, get_node(root + "/data"));
  EXPECT_EQ(first->name, "x.txt");
  first->resolve();
  const boost::weak_ptr<tolvane::fs::node> watch = first;
  // Dropping the only holder frees the node, so the cache holds no strong reference to it. The
  // next lookup builds a new, unresolved node.
  first.reset();
  EXPECT_TRUE(watch.expired());
  const node_ptr again = get_node(root + "/data/x.txt");
  EXPECT_FALSE(again->resolved);
}

TEST_F(NodeCache, NamesResolveToTheirArchive) {
  const node_ptr file = get_node(root + "/data/x.txt");
  file->resolve();
  EXPECT_EQ(file->archive, archive);
  // The path inside the archive is the name with its root part taken off.
  EXPECT_EQ(file->path_in_archive, "data/x.txt");

  const node_ptr hosts = get_node("ROOT/etc/hosts");
  hosts->resolve();
  const auto host_root = boost::dynamic_pointer_cast<dir_archive>(hosts->archive);
  ASSERT_TRUE(host_root);
  // ROOT is a dir_archive over "/", so "etc/hosts" maps to "/etc/hosts".
  EXPECT_EQ(host_root->full_path(hosts->path_in_archive).string(), "/etc/hosts");
}

TEST_F(NodeCache, NamesReachIntoResourceFiles) {
  const std::string inner = build_res({{"deep.txt", "deep"}}).bytes;
  write_file(
      dir / "res/pack.kestrove",
      build_res({{"img/a.png", "png bytes"}, {"img/b.png", "b"}, {"inner.kestrove", inner}}).bytes);
  // A .kestrove file met along the name is opened as a res_archive, and the rest of the name is
  // looked up inside it; this also works one level deeper, as the next check shows.
  const node_ptr image = get_node(root + "/res/pack.kestrove/img/a.png");
  EXPECT_EQ(image->read(), "png bytes");
  EXPECT_TRUE(image->exists());
  EXPECT_TRUE(boost::dynamic_pointer_cast<res_archive>(image->archive));
  EXPECT_EQ(image->path_in_archive, "img/a.png");
  EXPECT_EQ(get_node(root + "/res/pack.kestrove/inner.kestrove/deep.txt")->read(), "deep");

  // Listing the pack gives full names inside it, while listing a folder inside the pack gives
  // names relative to that folder.
  EXPECT_EQ(get_node(root + "/res/pack.kestrove")->list(),
            name_list({"img/a.png", "img/b.png", "inner.kestrove"}));
  EXPECT_EQ(get_node(root + "/res/pack.kestrove/img")->list(), name_list({"a.png", "b.png"}));
}

TEST_F(NodeCache, PlainFilesAreProbedOnceWhileTheirNodeLives) {
  // The text is long enough that the log line showing its first 16 bytes has them all.
  write_file(dir / "plain.txt", "sixteen bytes or more of plain text");
  fs_test::log_capture log;
  const node_ptr below = get_node(root + "/plain.txt/x");
  EXPECT_FALSE(below->exists());
  // A plain file is no archive, so the node stays in the enclosing archive with the whole rest of
  // the name as its path.
  EXPECT_EQ(below->archive, archive);
  EXPECT_EQ(below->path_in_archive, "plain.txt/x");
  EXPECT_FALSE(get_node(root + "/plain.txt/y")->exists());
  // Only two error lines are logged although two names below plain.txt were probed. Their shared
  // parent node keeps its answer, so the second lookup probes nothing.
  const std::vector<std::string> errors = log.texts(3);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Not a valid achive.");
  EXPECT_EQ(errors[1].rfind("First 16 bytes: ", 0), 0u);
  EXPECT_EQ(get_node(root + "/plain.txt")->read(), "sixteen bytes or more of plain text");
}

TEST_F(NodeCache, FolderNodesListAndWriteThroughTheirArchive) {
  write_file(dir / "data/a.txt", "a");
  write_file(dir / "data/sub/b.txt", "b");
  EXPECT_EQ(get_node(root + "/data")->list(), name_list({"a.txt", "sub/b.txt"}));
  EXPECT_EQ(get_node(root)->list(), name_list({"data/a.txt", "data/sub/b.txt"}));

  const node_ptr fresh = get_node(root + "/data/new.txt");
  fresh->write("written");
  EXPECT_EQ(fresh->read(), "written");
  // write only queues the content; flush_all puts it on disk.
  tolvane::fs::flush_all();
  EXPECT_EQ(read_file(dir / "data/new.txt"), "written");
  fresh->remove();
  EXPECT_FALSE(fresh->exists());
}

TEST_F(NodeCache, ResetResolvesAgain) {
  const node_ptr later = get_node(root + "/later.kestrove/x");
  EXPECT_FALSE(later->exists());
  write_file(dir / "later.kestrove", build_res({{"x", "inside"}}).bytes);
  // A resolved node does not see the disk change until it is reset.
  EXPECT_THROW(later->read(), tolvane::file_not_found);
  // exists resolved the node while later.kestrove was missing. The parent must be reset as well,
  // so that it probes the new file as an archive.
  later->parent->reset();
  later->reset();
  EXPECT_EQ(later->read(), "inside");

  const node_ptr top = get_node(root);
  // Resetting a root node leaves it resolved to its mounted archive.
  top->reset();
  EXPECT_TRUE(top->resolved);
  EXPECT_EQ(top->as_archive, archive);
}

TEST_F(NodeCache, MountingReplacesTheRootOnlyForNewLookups) {
  const node_ptr old_root = get_node(root);
  const auto other = boost::make_shared<dir_archive>(dir / "other");
  tolvane::fs::mount(root, other);
  // Existing nodes keep the old root, and so do new children of a held root. Only after clearing
  // the cache does a lookup see the new mount, even though old_root is still held.
  EXPECT_EQ(get_node(root), old_root);
  EXPECT_EQ(get_node(root + "/x")->parent, old_root);
  tolvane::fs::node_cache().clear();
  EXPECT_EQ(get_node(root)->as_archive, other);
}

// Runs the work on a thread with a small stack, where anything that recurses once per folder of a
// name runs out of stack long before the folders run out.
void on_small_stack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // A stack of 256 KiB.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  const auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    // The platform layer keeps its error text per thread; a thread it did not start hands it back.
    SDL_TLSCleanup();
    return nullptr;
  };
  // pthread takes a non-const void*, hence the const_cast. Joining before returning keeps work
  // alive for the whole run.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// For example, folders(3) gives "d/d/d/".
std::string folders(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "d/";
  return text;
}

// Names of any number of folders are looked up, resolved and released without a recursion per
// folder. A name longer than the platform takes gives the platform's error, as at any length.
TEST_F(NodeCache, NamesOfManyFoldersNeedNoDeepStack) {
  write_file(dir / (folders(500) + "x.txt"), "deep");
  on_small_stack([&] {
    node_ptr found = get_node(root + "/" + folders(500) + "x.txt");
    EXPECT_EQ(found->read(), "deep");
    EXPECT_EQ(found->path_in_archive, folders(500) + "x.txt");
    EXPECT_THROW(get_node(root + "/" + folders(500) + "y.txt")->read(), tolvane::file_not_found);
    found.reset();

    // 2500 folders make a name of over 5000 characters. The node is still built, and only touching
    // the disk throws the platform's error.
    node_ptr too_long = get_node(root + "/" + folders(2500) + "x.txt");
    EXPECT_THROW(too_long->exists(), boost::filesystem::filesystem_error);
    // The parent's name is the same name without its last part.
    EXPECT_EQ(too_long->parent, get_node(root + "/" + folders(2499) + "d"));
    // The last holder of the chain of nodes lets it go.
    too_long.reset();
  });
}

TEST(DefaultRoots, RootPwdAndBase) {
  for (const char* name : {"ROOT", "PWD", "BASE"}) {
    const node_ptr root = get_node(name);
    ASSERT_TRUE(root) << name;
    EXPECT_TRUE(boost::dynamic_pointer_cast<dir_archive>(root->as_archive)) << name;
  }
  char* const executable_dir = SDL_GetBasePath();
  ASSERT_TRUE(executable_dir);
  // The base path from SDL ends in a separator, so appending "x" gives what BASE maps "x" to. The
  // string is SDL's to free.
  const std::string expected = std::string(executable_dir) + "x";
  SDL_free(executable_dir);
  const auto base = boost::dynamic_pointer_cast<dir_archive>(get_node("BASE")->as_archive);
  EXPECT_EQ(base->full_path("x").string(), expected);
  const auto pwd = boost::dynamic_pointer_cast<dir_archive>(get_node("PWD")->as_archive);
  // PWD has an empty root, so names stay relative to the working directory.
  EXPECT_EQ(pwd->full_path("x").string(), "x");
}

TEST(DefaultRoots, BaseDirTextNamesAnotherBase) {
  struct base_case {
    const char* what;
    std::string text;  // empty: no base_dir.txt
    std::string expected_root;
  };
  fs_test::temp_dir dir;
  const std::string exe = dir.str() + "/";
  // A trailing line feed or CR LF is dropped, and UTF-16 text with a byte order mark is read as
  // text. Only one line feed is dropped. A base of "/" has the empty string as its expected root
  // here.
  const std::vector<base_case> cases = {
      {"no file", "", exe},
      {"line feed", "../game\n", "../game"},
      {"CR LF", "../game\r\n", "../game"},
      {"UTF-16", std::string("\xFF\xFE.\0.\0/\0g\0\n\0", 12), "../g"},
      {"one line feed only", "/srv/data\n\n", "/srv/data\n"},
      {"root", "/", ""},
  };
  for (const base_case& c : cases) {
    boost::filesystem::remove(dir / "base_dir.txt");
    if (!c.text.empty()) write_file(dir / "base_dir.txt", c.text);
    const auto base =
        boost::dynamic_pointer_cast<dir_archive>(tolvane::fs::detail::base_archive(exe));
    ASSERT_TRUE(base) << c.what;
    // An empty expected root stands for "/".
    EXPECT_EQ(base->full_path("").string(), c.expected_root.empty() ? "/" : c.expected_root)
        << c.what;
  }
}

// A base_dir.txt holding "." makes BASE the working directory, and saves through it land there,
// in folders of their own too.
TEST(DefaultRoots, ABaseInTheWorkingDirectorySavesThere) {
  fs_test::temp_dir executable_dir;
  fs_test::temp_dir work;
  write_file(executable_dir / "base_dir.txt", ".\n");
  const fs_test::working_directory inside(work.path());
  fs_test::log_capture log;
  {
    const boost::shared_ptr<tolvane::fs::archive> base =
        tolvane::fs::detail::base_archive(executable_dir.str() + "/");
    // "./M" lands at M, and "sub/N" makes its folder first.
    for (const char* name : {"N", "./M", "sub/N"}) base->write(name, name);
    base->flush();
  }
  EXPECT_EQ(read_file(work / "N"), "N");
  EXPECT_EQ(read_file(work / "M"), "./M");
  EXPECT_EQ(read_file(work / "sub/N"), "sub/N");
  // Nothing at error level was logged on the way.
  EXPECT_TRUE(log.texts(3).empty());
}

}  // namespace

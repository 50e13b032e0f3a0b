/*
 * Checks tolvane::fs::path, a '|'-separated list of alternatives under mount names, against a
 * temporary folder mounted as P before each test. Reads and existence checks try the alternatives
 * in order, writes go to the first one only, listing merges all of them, and building operations
 * apply to each. The project-path tests also mount the folder as BASE and check the layered list
 * that project_path builds, while log_capture keeps what each call logged.
 */
#include "util/fs/path.hpp"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <sstream>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"
#include "util/fs/dir_archive.hpp"

namespace {

using fs_test::build_res;
using fs_test::read_file;
using fs_test::write_file;
using tolvane::fs::name_list;
using tolvane::fs::path;

// Inserting a streambuf pointer into an ostream copies every remaining character, so this reads
// the buffer to its end.
std::string drain(std::streambuf* buffer) {
  std::ostringstream out;
  out << buffer;
  return out.str();
}

// Mounts the temporary folder as P (files) and, for the project path, as BASE.
class Path : public testing::Test {
 protected:
  void SetUp() override {
    tolvane::fs::mount("P", boost::make_shared<tolvane::fs::dir_archive>(dir.str()));
  }
  // Only the project-path tests call this, since project_path builds every alternative under BASE.
  void mount_base() {
    tolvane::fs::mount("BASE", boost::make_shared<tolvane::fs::dir_archive>(dir.str()));
  }

  fs_test::temp_dir dir;
  fs_test::log_capture log;
};

TEST_F(Path, ParsingSkipsEmptyPiecesAndNeighbouringDuplicates) {
  struct parse_case {
    std::string text;
    std::string expected;
  };
  // '||P/a||P/b|' loses its three empty pieces; 'P/x|P/x' shrinks to one because the repeats stand
  // together, but 'P/x|P/y|P/x' keeps both; 'nothing' is dropped while the bare 'P' stays.
  const std::vector<parse_case> cases = {
      {"", ""},
      {"P/a|P/b|P/c", "P/a|P/b|P/c"},
      {"||P/a||P/b|", "P/a|P/b"},
      {"P/x|P/x", "P/x"},
      {"P/x|P/y|P/x", "P/x|P/y|P/x"},
      {"P", "P"},
      {"nothing|P/a", "P/a"},
  };
  for (const parse_case& c : cases) EXPECT_EQ(path(c.text).str(), c.expected) << c.text;
}

TEST_F(Path, ExtensionComesFromTheFirstAlternativesOwnName) {
  struct extension_case {
    std::string text;
    std::string expected;
  };
  // Only the last component of the first alternative counts: the dot in 'data.d' gives nothing,
  // 'x.tar.gz' gives 'gz', and a leading dot ('.profile') or a trailing one ('a.') gives an empty
  // extension.
  const std::vector<extension_case> cases = {
      {"P/data.d/readme", ""},
      {"P/x.tar.gz|P/y.txt", "gz"},
      {"P/.profile", ""},
      {"P/a.", ""},
      {"", ""},
      {"P/x.kestrove", "kestrove"},
  };
  for (const extension_case& c : cases) EXPECT_EQ(path(c.text).extension(), c.expected) << c.text;
}

TEST_F(Path, BuildingOperations) {
  // Each alternative loses its last component, so the two 'P/a' parents merge as neighbours and
  // ROOT, left empty, is dropped.
  EXPECT_EQ(path("P/a/x|P/a/y|ROOT").parent().str(), "P/a");
  path logs("P/log|PWD/log");
  logs += ".txt";
  EXPECT_EQ(logs.str(), "P/log.txt|PWD/log.txt");
  const path folder("P/a|P/b");
  EXPECT_EQ((folder / "c").str(), "P/a/c|P/b/c");
  EXPECT_EQ(folder.str(), "P/a|P/b");
  path trailing("P/a");
  trailing /= "";
  EXPECT_EQ(trailing.str(), "P/a/");
  path joined("P/a|P/b");
  // The second 'P/b' lands next to the first and is dropped as a neighbouring duplicate.
  joined.append(path("P/b|P/c"));
  EXPECT_EQ(joined.str(), "P/a|P/b|P/c");
}

TEST_F(Path, EmptyPathHoldsNothing) {
  const path empty("");
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(empty.exists());
  EXPECT_TRUE(empty.list().empty());
  EXPECT_EQ(empty.open_streambuf(1), nullptr);
  // Unary plus turns each captureless lambda into a plain function pointer, which gives the list a
  // single element type.
  for (auto call : {+[](const path& p) { p.read(); }, +[](const path& p) { p.write("x"); }}) {
    try {
      call(empty);
      ADD_FAILURE() << "no exception";
    } catch (const tolvane::file_not_found& e) {
      EXPECT_EQ(fs_test::file_name_of(e), "");
    }
  }
}

TEST_F(Path, ReadsTheFirstAlternativeThatHasTheFile) {
  write_file(dir / "b/f.txt", "from b");
  const path both("P/a/f.txt|P/b/f.txt");
  EXPECT_TRUE(both.exists());
  EXPECT_EQ(both.read(), "from b");
  try {
    path("P/a/g.txt|P/b/g.txt").read();
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::file_not_found& e) {
    // When no alternative has the file, the exception names the whole path text.
    EXPECT_EQ(fs_test::file_name_of(e), "P/a/g.txt|P/b/g.txt");
  }

  fs_test::res_layout damaged = build_res({{"f.txt", "damaged"}});
  // One flipped bit in the packed data fails its digest check, and the read throws data_error
  // instead of falling through to P/b/f.txt.
  damaged.bytes[damaged.data_positions[0]] ^= 1;
  write_file(dir / "bad.kestrove", damaged.bytes);
  EXPECT_THROW(path("P/bad.kestrove/f.txt|P/b/f.txt").read(), tolvane::data_error);
}

TEST_F(Path, WritesGoToTheFirstAlternativeOnly) {
  write_file(dir / "b/f.txt", "old");
  const path both("P/a/f.txt|P/b/f.txt");
  both.write("new");
  // The files on disk are checked only after flush_all has run.
  tolvane::fs::flush_all();
  EXPECT_EQ(read_file(dir / "a/f.txt"), "new");
  EXPECT_EQ(read_file(dir / "b/f.txt"), "old");
  both.remove();
  EXPECT_FALSE(both.exists());
  // FOO is not mounted, and the write fails instead of moving on to P/y.
  EXPECT_THROW(path("FOO/x|P/y").write("x"), tolvane::file_not_found);
}

TEST_F(Path, ListingMergesTheAlternatives) {
  write_file(dir / "one/b", "1");
  write_file(dir / "one/a", "1");
  write_file(dir / "two/a", "1");
  write_file(dir / "two/c", "1");
  EXPECT_EQ(path("P/one|P/two").list(), name_list({"a", "b", "c"}));
  EXPECT_EQ(path("P/one").list(), name_list({"a", "b"}));
}

TEST_F(Path, OpeningLogsEachMissingAlternative) {
  write_file(dir / "b/f.txt", "from b");
  std::unique_ptr<std::streambuf> found(path("P/a/f.txt|P/b/f.txt").open_streambuf(1));
  ASSERT_TRUE(found);
  EXPECT_EQ(drain(found.get()), "from b");
  // One line at level 2, naming the missing first alternative.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, 2);
  EXPECT_NE(log.lines[0].second.find("a/f.txt"), std::string::npos);

  log.lines.clear();
  // With mode 2 only the first alternative is tried: FOO is unmounted, so the call returns null,
  // logs once and creates no P/y. The two missing alternatives below add one line each, bringing
  // the total to 3.
  EXPECT_EQ(path("FOO/x|P/y").open_streambuf(2), nullptr);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(boost::filesystem::exists(dir / "y"));
  EXPECT_EQ(path("P/none|P/missing").open_streambuf(1), nullptr);
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(Path, NativePathsLieUnderRoot) {
  // An absolute native path is put under ROOT as written, '..' included.
  EXPECT_EQ(path::from_native(std::string("/srv/app/../log")).str(), "ROOT/srv/app/../log");
  const std::string here = boost::filesystem::initial_path().string();
  // A relative native path is first joined to the initial working directory.
  EXPECT_EQ(tolvane::fs::from_native(boost::filesystem::path("log/x.txt")).str(),
            "ROOT" + here + "/log/x.txt");
  write_file(dir / "native.txt", "found");
  EXPECT_EQ(path::from_native(dir / "native.txt").read(), "found");
  write_file(dir / "child/t.txt", "a\r\nb");
  EXPECT_EQ(tolvane::fs::read_child_text(path("P/child"), "t.txt"), "a\nb");
}

TEST_F(Path, ProjectPathLayersFoldersDependenciesAndTheResourceFile) {
  mount_base();
  write_file(dir / "data/game/dependencies.txt", "core\r\n\r\nui\r\n");
  write_file(dir / "data/ui/only_ui.txt", "ui file");
  write_file(dir / "res/game.kestrove", build_res({{"packed.txt", "packed"}}).bytes);
  const path project = tolvane::fs::project_path("game");
  // Each project adds its data folder and then its intermediate copy, in the file's order with the
  // blank line skipped. The named project's resource file comes last.
  EXPECT_EQ(project.str(),
            "BASE/data/game|BASE/intermediate/data/game|BASE/data/core|"
            "BASE/intermediate/data/core|BASE/data/ui|BASE/intermediate/data/ui|"
            "BASE/res/game.kestrove");
  EXPECT_EQ(log.texts(1), std::vector<std::string>({"Initializing project path: game",
                                                    "Adding to project path: core",
                                                    "Adding to project path: ui"}));
  EXPECT_EQ((project / "only_ui.txt").read(), "ui file");
  EXPECT_EQ((project / "packed.txt").read(), "packed");
}

TEST_F(Path, ProjectPathWithoutDependencies) {
  mount_base();
  // Only the intermediate folder exists and it has no dependencies.txt, so an extra info line
  // reports that. The second call finds the file there, which shows that both folders are
  // searched.
  write_file(dir / "intermediate/data/lone/other.txt", "x");
  EXPECT_EQ(tolvane::fs::project_path("lone").str(),
            "BASE/data/lone|BASE/intermediate/data/lone|BASE/res/lone.kestrove");
  EXPECT_EQ(log.texts(1),
            std::vector<std::string>({"Initializing project path: lone", "No dependencies.txt."}));

  write_file(dir / "intermediate/data/lone/dependencies.txt", "core");
  EXPECT_EQ(tolvane::fs::project_path("lone").str(),
            "BASE/data/lone|BASE/intermediate/data/lone|BASE/data/core|"
            "BASE/intermediate/data/core|BASE/res/lone.kestrove");
}

// Dependency lines are the project's own data, taken exactly as written: a ".." step reaches a
// shared folder, and nothing is dropped or warned about.
TEST_F(Path, DependencyLinesAreTakenAsWritten) {
  mount_base();
  write_file(dir / "data/game/dependencies.txt", "../shared\nsub/proj\n");
  write_file(dir / "shared/common.txt", "shared file");
  const path project = tolvane::fs::project_path("game");
  // The '..' step stays in both of shared's alternatives, so BASE/data/../shared reaches the
  // temporary folder's shared/common.txt.
  EXPECT_EQ(project.str(),
            "BASE/data/game|BASE/intermediate/data/game|BASE/data/../shared|"
            "BASE/intermediate/data/../shared|BASE/data/sub/proj|"
            "BASE/intermediate/data/sub/proj|BASE/res/game.kestrove");
  EXPECT_TRUE(log.texts(2).empty());
  EXPECT_EQ((project / "common.txt").read(), "shared file");
}

// A line holding a NUL byte names a folder that the platform would see cut short: it holds
// nothing, and the project's other folders answer as before.
TEST_F(Path, DependencyHoldingANulByteNamesNothing) {
  mount_base();
  write_file(dir / "data/game/dependencies.txt", std::string("\0\n", 2));
  write_file(dir / "data/game/own.txt", "own");
  const path project = tolvane::fs::project_path("game");
  EXPECT_EQ(project.list(), name_list({"dependencies.txt", "own.txt"}));
  EXPECT_EQ((project / "own.txt").read(), "own");
  EXPECT_THROW((project / "missing.txt").read(), tolvane::file_not_found);
}

}  // namespace

// The project lock: one holder at a time, the busy message names the holder, and the lock ends
// with its holder (released, or the process gone).
#include "common/project_lock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/tests/test_util.h"

namespace varl {
namespace {

using test::read_file;
using test::TempDir;

TEST(ProjectLock, ASecondHolderIsRefusedAndToldWhoHoldsIt) {
    TempDir dir;
    ProjectLock first = ProjectLock::acquire(dir.path(), "varl-in");
    ASSERT_TRUE(first.held());
    const std::string holder = "varl-in (process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(read_file(first.path()), holder + "\n");
    // flock belongs to the open file, so a second opening in this process is refused as another
    // program's would be.
    try {
        ProjectLock::acquire(dir.path(), "varl-dd");
        ADD_FAILURE() << "locked twice";
    } catch (const ProjectBusy& e) {
        EXPECT_EQ(e.holder(), holder);
        EXPECT_NE(std::string(e.what()).find(holder), std::string::npos) << e.what();
    }
    // The refused program wrote nothing.
    EXPECT_EQ(read_file(first.path()), holder + "\n");

    first.release();
    EXPECT_FALSE(first.held());
    ProjectLock next = ProjectLock::acquire(dir.path(), "varl-dd");
    EXPECT_TRUE(next.held());
}

TEST(ProjectLock, TheLockDiesWithItsProcess) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ProjectLock lock = ProjectLock::acquire(dir.path(), "child");
        (void)!::write(ready[1], "x", 1);
        ::pause();  // killed while holding the lock
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_THROW(ProjectLock::acquire(dir.path(), "parent"), ProjectBusy);
    EXPECT_EQ(project_lock_holder(dir.path()), child);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(project_lock_holder(dir.path()), 0);
    EXPECT_TRUE(ProjectLock::acquire(dir.path(), "parent").held());
    ::close(ready[0]);
    ::close(ready[1]);
}

// The holder's process id as the kernel's lock table gives it: this process while it holds the
// lock, none once the lock is released; another folder on the same file system (a different
// inode) has no holder. (A child holder: TheLockDiesWithItsProcess.)
TEST(ProjectLock, TheHolderIsFoundInTheKernelsTable) {
    TempDir dir, other;
    EXPECT_EQ(project_lock_holder(dir.path()), 0);
    {
        ProjectLock lock = ProjectLock::acquire(dir.path(), "varl-in");
        EXPECT_EQ(project_lock_holder(dir.path()), ::getpid());
        EXPECT_EQ(project_lock_holder(other.path()), 0);
    }
    EXPECT_EQ(project_lock_holder(dir.path()), 0);
}

// The last run that took the lock is named by its lock file after it released it, so that the
// front end tells a program whose run is over from one that has not begun; a lock file of other
// text names nobody.
TEST(ProjectLock, TheLastHolderStaysNamedAfterTheRelease) {
    TempDir dir;
    EXPECT_EQ(project_lock_last_holder(dir.path()), 0);
    ProjectLock::acquire(dir.path(), "varl-dd").release();
    EXPECT_EQ(project_lock_holder(dir.path()), 0);
    EXPECT_EQ(project_lock_last_holder(dir.path()), ::getpid());
    for (const char* text : {"varl-dd (process 12x)\n", "varl-dd\n", "(process )", ""}) {
        std::ofstream(std::filesystem::path(dir.path()) / kProjectLockName, std::ios::trunc) << text;
        EXPECT_EQ(project_lock_last_holder(dir.path()), 0) << text;
    }
}

// What a user or a cleaning script may do to the lock file during a run: none of it frees the
// project, since the lock is held on the folder.
TEST(ProjectLock, TheLockFileRemovedOrReplacedLetsNoSecondHolderIn) {
    const std::function<void(const std::filesystem::path&)> changes[] = {
        [](const std::filesystem::path& f) { std::filesystem::remove(f); },
        [](const std::filesystem::path& f) {
            std::filesystem::remove(f);
            test::write_file(f.string(), "");
        },
        [](const std::filesystem::path& f) { std::filesystem::rename(f, f.parent_path() / "moved"); },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        SCOPED_TRACE(k);
        TempDir dir;
        ProjectLock first = ProjectLock::acquire(dir.path(), "varl-in");
        changes[k](first.path());
        EXPECT_THROW(ProjectLock::acquire(dir.path(), "varl-dd"), ProjectBusy);
        first.release();
        EXPECT_TRUE(ProjectLock::acquire(dir.path(), "varl-dd").held());
    }
}

TEST(ProjectLock, ALockFileThatIsNotAFileIsAnError) {
    TempDir dir;
    std::filesystem::create_directory(dir / kProjectLockName);
    EXPECT_THROW(ProjectLock::acquire(dir.path(), "varl-in"), ProjectLockError);
    TempDir other;
    std::filesystem::create_symlink(dir / "elsewhere", other / kProjectLockName);
    EXPECT_THROW(ProjectLock::acquire(other.path(), "varl-in"), ProjectLockError);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace varl

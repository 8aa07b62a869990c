// CFile and its exceptions over real files in a temporary $WIN16_HOME.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "KernelTestHome.h"
#include "afxwin.h"

namespace {

class CFileTest : public KernelTestHome {
protected:
    void SetUp() override
    {
        KernelTestHome::SetUp();
        Write(C("DATA/file.bin"), "0123456789");
        mkdir(C("DATA/sub").c_str(), 0755);
    }

    // The cause of a failed Open, or -1 when it opened.
    static int OpenCause(const char* name, UINT flags)
    {
        CFile f;
        CFileException e;
        if (f.Open(name, flags, &e))
            return -1;
        EXPECT_EQ(f.m_hFile, CFile::hFileNull);
        return e.m_cause;
    }

    template <class F>
    static int CauseOf(F&& f)
    {
        try {
            f();
        } catch (CFileException* e) {
            int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    }
};

TEST_F(CFileTest, OpenFailuresHaveDosCauses)
{
    struct Case {
        const char* name;
        UINT flags;
        int cause;
    } cases[] = {
        {"C:\\DATA\\file.bin", CFile::modeRead, -1},
        {"c:/data/FILE.BIN", CFile::modeRead | CFile::shareDenyWrite, -1},
        {"C:\\DATA\\MISSING.BIN", CFile::modeRead, CFileException::fileNotFound},
        {"C:\\NODIR\\FILE.BIN", CFile::modeRead, CFileException::badPath},
        {"C:\\NODIR\\FILE.BIN", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"C:\\DATA\\file.bin\\x", CFile::modeRead, CFileException::badPath},
        {"C:\\DATA\\SUB", CFile::modeRead, CFileException::accessDenied},  // a directory
        {"C:\\DATA\\SUB", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
        {"Q:\\FILE.BIN", CFile::modeRead, CFileException::badPath},       // no such drive
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenCause(c.name, c.flags), c.cause) << c.name;
}

TEST_F(CFileTest, ReadWriteSeekLength)
{
    CFile f;
    ASSERT_TRUE(f.Open("C:\\DATA\\NEW.BIN", CFile::modeCreate | CFile::modeReadWrite));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetPosition(), 11u);
    EXPECT_EQ(f.Seek(-5, CFile::current), 6);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u) << "a short read at the end is no error";
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.Seek(0, CFile::begin), 0);
    EXPECT_EQ(CauseOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    f.Flush();
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(Read(C("DATA/NEW.BIN")), "hello world");

    // modeCreate empties an existing file.
    CFile again("C:\\DATA\\NEW.BIN", CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(again.GetLength(), 0u);
    EXPECT_EQ(CauseOf([&] { again.Read(buf, 1); }), CFileException::invalidFile)
        << "reading a file opened for writing only";
}

// Reading a file in small pieces, as the button file is read, gives its bytes in order
// whatever the host reads ahead; the position, seeks and the end of the file stay exact.
TEST_F(CFileTest, PiecewiseReadsSeeksAndPositionsOfALargeFile)
{
    std::string bytes;
    for (int i = 0; i < 100000; i++)
        bytes += char('A' + i * 7 % 26);
    Write(C("DATA/BIG.BIN"), bytes);
    CFile f("C:\\DATA\\BIG.BIN", CFile::modeRead);
    std::string got;
    char buf[5000];
    for (UINT piece : {12u, 518u, 3212u, 518u, 3212u}) {
        ASSERT_EQ(f.Read(buf, piece), piece);
        got.append(buf, piece);
    }
    EXPECT_EQ(got, bytes.substr(0, got.size()));
    EXPECT_EQ(f.GetPosition(), got.size());

    EXPECT_EQ(f.Seek(-100, CFile::current), LONG(got.size() - 100));
    ASSERT_EQ(f.Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), bytes.substr(got.size() - 100, 10));
    EXPECT_EQ(CauseOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    EXPECT_EQ(f.GetPosition(), got.size() - 90) << "a failed seek leaves the position";
    ASSERT_EQ(f.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), bytes.substr(got.size() - 90, 4));

    // Past a block of the read-ahead, and a read larger than one.
    EXPECT_EQ(f.Seek(40000, CFile::begin), 40000);
    std::string rest;
    std::vector<char> large(50000);
    ASSERT_EQ(f.Read(buf, 3), 3u);
    rest.append(buf, 3);
    ASSERT_EQ(f.Read(large.data(), 50000), 50000u);
    rest.append(large.data(), 50000);
    EXPECT_EQ(rest, bytes.substr(40000, 50003));
    EXPECT_EQ(f.Read(large.data(), 50000), 100000u - 90003u) << "a short read at the end";
    EXPECT_EQ(f.Read(buf, 1), 0u);
    EXPECT_EQ(f.GetPosition(), 100000u);

    // Bytes added at the end after the program got there are read.
    { std::ofstream(C("DATA/BIG.BIN"), std::ios::binary | std::ios::app) << "xyz"; }
    ASSERT_EQ(f.Read(buf, 10), 3u);
    EXPECT_EQ(std::string(buf, 3), "xyz");
}

// A pipe gives up only the bytes that were asked for: the rest stays for the next reader.
TEST_F(CFileTest, APipeIsReadOnlyAsFarAsAsked)
{
    std::string fifo = C("DATA/PIPE");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int fd = open(fifo.c_str(), O_WRONLY);
        _exit(fd >= 0 && write(fd, "abcdef", 6) == 6 ? 0 : 1);
    }
    {
        CFile f("C:\\DATA\\PIPE", CFile::modeRead);
        char buf[8] = {};
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(f.Read(buf, 2), 2u);
        EXPECT_STREQ(buf, "ab");
        char rest[8] = {};
        EXPECT_EQ(read(f.m_hFile, rest, sizeof rest), 4);
        EXPECT_STREQ(rest, "cdef");
    }
}

TEST_F(CFileTest, ConstructorThrowsAndDestructorCloses)
{
    EXPECT_EQ(CauseOf([] { CFile f("C:\\DATA\\MISSING.BIN", CFile::modeRead); }), CFileException::fileNotFound);
    int fd;
    {
        CFile f("C:\\DATA\\file.bin", CFile::modeRead);
        fd = f.m_hFile;
        EXPECT_GE(fd, 0);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor was closed";
    EXPECT_EQ(errno, EBADF);
}

TEST_F(CFileTest, FullDiskIsCause13)
{
    // /dev/full answers every write with ENOSPC.
    CFile full;
    ASSERT_TRUE(full.Open("Z:\\dev\\full", CFile::modeWrite));
    EXPECT_EQ(CauseOf([&] { full.Write("x", 1); }), CFileException::diskFull);

    // A file size limit gives a short write first: that is a full disk too.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{100, 100};
        setrlimit(RLIMIT_FSIZE, &rl);
        char block[300] = {};
        CFile f("C:\\DATA\\BIG.BIN", CFile::modeCreate | CFile::modeWrite);
        _exit(CauseOf([&] { f.Write(block, sizeof block); }));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), CFileException::diskFull);
}

TEST_F(CFileTest, RenameRemoveAndStatus)
{
    CFileStatus st;
    EXPECT_TRUE(CFile::GetStatus("c:\\data\\FILE.BIN", st));
    EXPECT_EQ(st.m_size, 10u);
    EXPECT_STREQ(st.m_szFullName, "C:\\data\\FILE.BIN");
    EXPECT_TRUE(CFile::GetStatus("C:\\DATA\\SUB", st));
    EXPECT_EQ(st.m_attribute & 0x10, 0x10);
    EXPECT_FALSE(CFile::GetStatus("C:\\DATA\\NONE", st));

    Write(C("DATA/other.bin"), "x");
    EXPECT_EQ(CauseOf([] { CFile::Rename("C:\\DATA\\FILE.BIN", "C:\\DATA\\OTHER.BIN"); }),
              CFileException::accessDenied) << "DOS does not rename onto an existing name";
    EXPECT_EQ(Read(C("DATA/other.bin")), "x");
    EXPECT_EQ(CauseOf([] { CFile::Rename("C:\\DATA\\FILE.BIN", "C:\\DATA\\FILE.___"); }), -1);
    EXPECT_EQ(Read(C("DATA/FILE.___")), "0123456789");
    EXPECT_EQ(CauseOf([] { CFile::Rename("C:\\DATA\\FILE.BIN", "C:\\DATA\\X"); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([] { CFile::Rename("C:\\DATA\\FILE.___", "C:\\NODIR\\X"); }), CFileException::badPath);

    EXPECT_EQ(CauseOf([] { CFile::Remove("C:\\DATA\\FILE.___"); }), -1);
    EXPECT_FALSE(Exists(C("DATA/FILE.___")));
    EXPECT_EQ(CauseOf([] { CFile::Remove("C:\\DATA\\FILE.___"); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([] { CFile::Remove("C:\\DATA\\SUB"); }), CFileException::accessDenied);
}

TEST(CFileExceptionTest, ErrnoToCause)
{
    struct Case {
        int err;
        int cause;
    } cases[] = {
        {0, 0},          {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},
        {ENFILE, 4},     {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},       {EROFS, 5},
        {EEXIST, 5},     {EBADF, 6},   {EBUSY, 7},   {ESPIPE, 9},       {EIO, 10},
        {ETXTBSY, 11},   {EAGAIN, 12}, {ENOSPC, 13}, {EDQUOT, 13},      {EFBIG, 13},
        {EINVAL, 1},     {ENOMEM, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::ErrnoToException(c.err), c.cause) << c.err;

    try {
        CFileException::ThrowErrno(ENOSPC);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, ENOSPC);
        e->Delete();
    }
    bool caught = false;
    TRY
    {
        AfxThrowFileException(CFileException::hardIO, 42);
    }
    CATCH(CFileException, e)
    {
        caught = e->m_cause == CFileException::hardIO && e->m_lOsError == 42;
    }
    END_CATCH
    EXPECT_TRUE(caught);
    try {
        AfxThrowMemoryException();
        FAIL() << "no exception";
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

}  // namespace

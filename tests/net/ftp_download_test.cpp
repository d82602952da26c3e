// FTP downloads against the loopback server's pyftpdlib side.
#include <gtest/gtest.h>

#include <atomic>

#include "download_fixture.h"
#include "loopback_server.h"
#include "net/download.h"
#include "net/task.h"
#include "net/testing.h"
#include "recorder.h"
#include "same_bytes.h"

namespace nettest {
namespace {

// Runs whole FTP downloads against the loopback server and checks each from several sides: the
// bytes on disk, the commands in the server's session log, and the events and log lines a Recorder
// collected. A test that needs a served file registers it under a name of its own, wraps the URL
// and a local path in a Record, and calls RunToEnd before it looks at the results. Served files
// hold the Pattern bytes, so the expected content can be computed again.
std::string FtpUrl(const std::string& name, const std::string& login = "") {
  return "ftp://" + login + "127.0.0.1:" + std::to_string(Ports().ftp) + "/" + name;
}

// A name of its own for each test run, so the server's session log shows only this run.
std::string UniqueName(const std::string& stem, const std::string& extension) {
  // One counter serves all stems, and fetch_add returns the old value: with HTTP port 8080, a
  // first call for "seg" gives seg_8080_0.zip.
  static std::atomic<int> n{0};
  return stem + "_" + std::to_string(Ports().http) + "_" + std::to_string(n.fetch_add(1)) + extension;
}

using FtpDownloadTest = DownloadFixture;

TEST_F(FtpDownloadTest, LoginTypeAndPasswordNeverLogged) {
  struct Case {
    const char* name;
    const char* login;     // in the URL
    const char* user;      // the record's slots (nullptr: null)
    const char* password;
    std::int32_t type;
    const char* extension;
    const char* sentUser;
    const char* sentPassword;
    const char* sentType;
  };
  const Case cases[] = {
      {"record login, image", "", "anonymous", "someone@test.io", 1, ".zip", "USER anonymous", "PASS someone@test.io",
       "TYPE I"},
      {"null slots: defaults", "", nullptr, nullptr, 1, ".zip", "USER anonymous", "PASS caller@test.io", "TYPE I"},
      {"URL login wins", "user:secret@", "anonymous", "x@y.z", 1, ".zip", "USER user", "PASS secret", "TYPE I"},
      {"by extension: listed", "", "anonymous", "a@b.c", 3, ".ZIP", "USER anonymous", "PASS a@b.c", "TYPE I"},
      {"by extension: not listed", "", "anonymous", "a@b.c", 3, ".txt", "USER anonymous", "PASS a@b.c", "TYPE A"},
      {"text", "", "anonymous", "a@b.c", 2, ".zip", "USER anonymous", "PASS a@b.c", "TYPE A"},
  };
  // The password a null slot stands for is the caller's.
  net::SetAnonymousPassword("caller@test.io");
  for (const Case& c : cases) {
    // A fresh recorder and directory for each case, so that no log line or f.bin of the case
    // before can satisfy a check.
    Recorder r;
    ScratchDir d;
    const std::string file = UniqueName("login", c.extension);
    AddFtpFile(file, 5000);
    Record record(FtpUrl(file, c.login), d.Path("f.bin"));
    record.Set(&net::TaskParam::userName, c.user);
    record.Set(&net::TaskParam::password, c.password);
    record.param().ftpTransferType = c.type;
    RunToEnd(record, r);
    // Compared as std::string, since == between two const char pointers would compare addresses.
    if (std::string(c.sentType) == "TYPE I") {
      EXPECT_TRUE(SameBytes(ReadFile(d.Path("f.bin")), Pattern(0, 5000))) << c.name;
    } else {
      // Text type turns the server's line ends into CR LF; the file keeps the size given.
      EXPECT_EQ(ReadFile(d.Path("f.bin")).size(), 5000u) << c.name;
    }
    const std::string log = FtpLog(file);
    // The added newline makes the match reach the end of the command; "USER user" alone would also
    // be found in a longer user name.
    for (const char* line : {c.sentUser, c.sentPassword, c.sentType}) {
      EXPECT_NE(log.find(std::string(line) + "\n"), std::string::npos) << c.name << ": no " << line << " in\n" << log;
    }
    bool masked = false;
    // Skips the 5 characters of "PASS ", so "PASS secret" leaves "secret".
    const std::string secret = std::string(c.sentPassword).substr(5);
    for (const LogLine& l : r.Logs()) {
      EXPECT_EQ(l.text.find(secret), std::string::npos) << c.name << ": password in the log: " << l.text;
      masked = masked || l.text == "PASS ******";
    }
    // A client that logged no PASS line at all would get through the search above; this check
    // needs the masked line to be there.
    EXPECT_TRUE(masked) << c.name;
  }
}

TEST_F(FtpDownloadTest, LostDataConnectionResumesWithRest) {
  const std::string file = UniqueName("drop7000", ".zip");
  AddFtpFile(file, 30000);
  Record record(FtpUrl(file), dir.Path(file));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path(file)), Pattern(0, 30000)));
  // REST names the offset to continue from, so the second transfer brings the other 23000 of the
  // 30000 bytes.
  EXPECT_NE(FtpLog(file).find("REST 7000\n"), std::string::npos) << FtpLog(file);
  EXPECT_EQ(recorder.Count(net::kSizeKnown), 1);
  // The 7000 bytes from before the loss are counted once, not again at the resume.
  EXPECT_EQ(recorder.BytesReported(), 30000);
}

TEST_F(FtpDownloadTest, SegmentsOverFtp) {
  const std::string file = UniqueName("seg", ".zip");
  AddFtpFile(file, 50000);
  Record record(FtpUrl(file), dir.Path(file));
  record.param().threadCount = 2;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path(file)), Pattern(0, 50000)));
  // Two segments split the 50000 bytes in half, so the second starts at 25000.
  EXPECT_NE(FtpLog(file).find("REST 25000\n"), std::string::npos);
  EXPECT_EQ(recorder.Count(net::kConnectionStarted), 2);
}

TEST_F(FtpDownloadTest, MissingFileFailsAtOnce) {
  const std::string file = UniqueName("missing", ".zip");
  Record record(FtpUrl(file), dir.Path("m.zip"));
  RunToEnd(record);
  EXPECT_EQ(recorder.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}));
  EXPECT_FALSE(FileExists(dir.Path("m.zip")));
  int retries = 0;
  // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
  for (const LogLine& l : recorder.Logs()) retries += l.text.rfind("retry ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(retries, 0);
}

TEST_F(FtpDownloadTest, EncodedLineBreakInThePathIsRefused) {
  // %0D%0A decodes to CR LF and %20 to a space, so the decoded path would put "DELE a.zip" on a
  // command line of its own.
  Record record(FtpUrl("a.zip%0D%0ADELE%20a.zip"), dir.Path("m.zip"));
  RunToEnd(record);
  EXPECT_EQ(recorder.Count(net::kConnectionFailed), 1);
}

}  // namespace
}  // namespace nettest

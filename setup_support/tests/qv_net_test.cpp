// The client against a server thread inside this program: the server binds
// 127.0.0.1 on a free port and the client reaches it as its proxy, since the
// client always asks for port 80 and that port may be taken here.
#include <winsock2.h>

#include "qv_net.h"

#include <gtest/gtest.h>

#include "qv_log.h"
#include "qv_test_server.h"
#include "qv_zlib.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A port nothing listens on: bound once, then let go.
int ClosedPort() {
  int port = 0;
  closesocket(BindLoopback(&port));
  WSACleanup();
  return port;
}

std::string LogText() {
  std::wstring file;
  CQvLog::Instance().GetLogFileName(file);
  std::string out;
  FILE* f = _wfopen(file.c_str(), L"rb");
  if (!f) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

void ClearLog() {
  std::wstring file;
  CQvLog::Instance().GetLogFileName(file);
  DeleteFileW(file.c_str());
}

class Net : public ::testing::Test {
 protected:
  void SetUp() override {
    proxy_file_ = ProgramFolder() + L"net-test-proxy.dat";
    WriteProxyFile(proxy_file_, server_.port(), L"proxy-user", L"proxy-pass");
    net_.LoadProxyConfigFrom(proxy_file_.c_str());
    net_.SetRetry(3, 10);
    CQvLog::Instance().ForceLog(true);
    ClearLog();
  }
  void TearDown() override {
    CQvLog::Instance().ForceLog(false);
    DeleteFileW(proxy_file_.c_str());
  }

  TestServer server_;
  CQvNet net_;
  std::wstring proxy_file_;
  char buffer_[4096];
};

TEST_F(Net, GetSendsTheFixedHeadersAndReturnsTheBody) {
  server_.Answer(Response("200 OK", "hello body"));
  memset(buffer_, 'x', sizeof buffer_);
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/stat/a?x=1", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "hello body");

  std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& r = requests[0];
  EXPECT_EQ(RequestLine(r), "GET http://h.example/stat/a?x=1 HTTP/1.1");
  EXPECT_EQ(Header(r, "Host"), "h.example");
  EXPECT_EQ(Header(r, "Accept-Encoding"), "gzip,deflate");
  EXPECT_EQ(Header(r, "Accept-Language"), "zh-CN,zh;q=0.5");
  EXPECT_EQ(Header(r, "Accept-Charset"), "gb2312,utf-8;q=0.7,*;q=0.7");
  EXPECT_EQ(Header(r, "User-Agent"), "Mozilla/5.0 (Windows NT 6.1)");
  EXPECT_NE(Header(r, "Accept").find("text/html"), std::string::npos);
  EXPECT_EQ(Header(r, "Content-Type"), "<missing>");
  EXPECT_EQ(LogText().find("网络连接异常"), std::string::npos);
}

TEST_F(Net, AnErrorStatusIsAFailureAndItsPageIsNotTheAnswer) {
  server_.Answer(Response("404 Not Found", "no such page"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/missing", buffer_, sizeof buffer_), 0);
  EXPECT_STREQ(buffer_, "");
  server_.Answer(Response("500 Internal Server Error", "broken"));
  EXPECT_EQ(net_.Post(L"http://h.example/report", "a=1", buffer_, sizeof buffer_), 0);
  EXPECT_STREQ(buffer_, "");
  EXPECT_NE(LogText().find("HttpQueryInfo"), std::string::npos);
}

TEST_F(Net, PostSendsTheNarrowBodyUnchangedWithTheFormType) {
  server_.Answer(Response("200 OK", "ok"));
  const char body[] = "type=install&name=%E5%8D%AB&x=1";
  EXPECT_EQ(net_.Post(L"http://h.example/report", body, buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "ok");
  std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(RequestLine(requests[0]), "POST http://h.example/report HTTP/1.1");
  EXPECT_EQ(Header(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(Header(requests[0], "Content-Length"), std::to_string(strlen(body)));
  EXPECT_EQ(Body(requests[0]), body);
}

TEST_F(Net, CompressedBodiesAreInflatedAndStrayNulBodiesEmptied) {
  const unsigned char gz[] = {
      0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0xcc, 0x4b, 0xcb, 0x49, 0x2c,
      0x49, 0x4d, 0x51, 0x48, 0xca, 0x4f, 0xa9, 0xb4, 0x52, 0xc8, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0x48,
      0x2b, 0xca, 0xcf, 0x55, 0x28, 0xc9, 0x48, 0x55, 0x28, 0x49, 0x2d, 0x2e, 0x51, 0x28, 0x4e, 0x2d,
      0x2a, 0x4b, 0x2d, 0xe2, 0x02, 0x00, 0x40, 0x86, 0x2a, 0x05, 0x2a, 0x00, 0x00, 0x00};
  std::string gz_body(reinterpret_cast<const char*>(gz), sizeof gz);
  const char expected[] = "inflated body: hello from the test server\n";

  server_.Answer(Response("200 OK", gz_body, "Content-Encoding: GZIP\r\n"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/gz", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, expected);

  // No header, but the NUL bytes give it away.
  server_.Answer(Response("200 OK", gz_body));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/gz", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, expected);

  // The inflated text is cut to what the buffer holds: 1000 "a" from 29 bytes.
  const unsigned char many_a[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                                  0x4b, 0x4c, 0x1c, 0x05, 0xa3, 0x60, 0x14, 0x0c, 0x77, 0x00,
                                  0x00, 0x03, 0xda, 0x38, 0x9a, 0xe8, 0x03, 0x00, 0x00};
  char small[100];
  memset(small, 'x', sizeof small);
  server_.Answer(Response("200 OK", std::string(reinterpret_cast<const char*>(many_a), sizeof many_a),
                          "Content-Encoding: deflate\r\n"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/gz", small, sizeof small), 1);
  EXPECT_EQ(std::string(small), std::string(99, 'a'));

  // A compressed body cut by a small buffer does not inflate: empty answer.
  char tiny[10];
  server_.Answer(Response("200 OK", gz_body, "Content-Encoding: gzip\r\n"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/gz", tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "");

  server_.Answer(Response("200 OK", std::string("ab\0cd", 5)));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/nul", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "");
}

TEST_F(Net, ALongBodyStopsShortOfTheBufferEnd) {
  std::string long_body(200, 'b');
  server_.Answer(Response("200 OK", long_body));
  char small[50];
  memset(small, 'x', sizeof small);
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/long", small, sizeof small), 1);
  EXPECT_EQ(std::string(small), std::string(49, 'b'));

  // Larger than one read step: several reads fill the buffer in order.
  std::string big;
  for (int i = 0; i < 40000; ++i) big.push_back(static_cast<char>('a' + i % 26));
  server_.Answer(Response("200 OK", big));
  std::vector<char> large(100000, 'x');
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/big", large.data(), static_cast<DWORD>(large.size())), 1);
  EXPECT_EQ(std::string(large.data()), big);
}

TEST_F(Net, ProxyCredentialsAnswerTheProxysChallenge) {
  server_.Answer(Response("407 Proxy Authentication Required", "who?",
                          "Proxy-Authenticate: Basic realm=\"stats\"\r\n"));
  server_.Answer(Response("200 OK", "let in"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/auth", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "let in");
  std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // base64 of "proxy-user:proxy-pass"
  EXPECT_EQ(Header(requests[1], "Proxy-Authorization"), "Basic cHJveHktdXNlcjpwcm94eS1wYXNz");
}

TEST_F(Net, AnOverlongContentEncodingIsNotTakenForCompression) {
  server_.Answer(Response("200 OK", "plain", "Content-Encoding: " + std::string(300, 'g') + "\r\n"));
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/enc", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "plain");
}

TEST_F(Net, StoppedClientSendsButReadsNothing) {
  server_.Answer(Response("200 OK", "unseen"));
  net_.Stop();
  memset(buffer_, 'x', sizeof buffer_);
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/stopped", buffer_, sizeof buffer_), 1);
  EXPECT_STREQ(buffer_, "");
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(Net, RefusedConnectionIsAFailureWithOneLogLine) {
  WriteProxyFile(proxy_file_, ClosedPort());
  net_.LoadProxyConfigFrom(proxy_file_.c_str());
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/x", buffer_, sizeof buffer_), 0);
  EXPECT_STREQ(buffer_, "");
  EXPECT_EQ(net_.Post(L"http://h.example/x", "a=1", buffer_, sizeof buffer_), 0);
  EXPECT_EQ(net_.isConnected(L"http://h.example/x"), 0);
  std::string log = LogText();
  std::size_t first = log.find("HttpSendRequest");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find("HttpSendRequest", first + 1), std::string::npos);
  EXPECT_EQ(log.find("InternetReadFile"), std::string::npos);
}

TEST_F(Net, IsConnectedSendsOnePlainGet) {
  server_.Answer(Response("200 OK", "x"));
  EXPECT_NE(net_.isConnected(L"http://h.example/probe"), 0);
  std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(RequestLine(requests[0]), "GET http://h.example/probe HTTP/1.1");
  EXPECT_EQ(Header(requests[0], "Accept-Language"), "<missing>");
}

TEST_F(Net, RequestsWithNoRoomOrAnOverlongHostAreRefusedUnsent) {
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/", nullptr, 100), 0);
  char one[1] = {'x'};
  EXPECT_EQ(net_.GetUrlInfo(L"http://h.example/", one, 1), 0);
  EXPECT_EQ(one[0], '\0');
  std::wstring url = L"http://" + std::wstring(280, L'h') + L"/p";
  EXPECT_EQ(net_.GetUrlInfo(url.c_str(), buffer_, sizeof buffer_), 0);
  std::wstring post_url = L"http://" + std::wstring(231, L'h') + L"/p";
  EXPECT_EQ(net_.Post(post_url.c_str(), "a", buffer_, sizeof buffer_), 0);
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_NE(LogText().find("HttpAddRequestHeaders"), std::string::npos);
}

TEST(NetLocal, GoingLeavesZlibBoundForTheRestOfTheProcess) {
  { CQvNet local; }
  EXPECT_TRUE(CQvZlib::Instance().IsBound());
}

TEST(NetSingleton, ReadsProxyFileBesideTheProgramOnFirstUse) {
  TestServer server;
  std::wstring file = ProgramFolder() + L"proxy.dat";
  WriteProxyFile(file, server.port(), L"u", L"p");
  server.Answer(Response("200 OK", "through the proxy"));
  char buffer[256];
  EXPECT_EQ(GetUrlInfo(L"http://s.example/free", buffer, sizeof buffer), 1);
  DeleteFileW(file.c_str());
  EXPECT_STREQ(buffer, "through the proxy");
  EXPECT_EQ(CQvNet::Instance().ProxyConfig().user, L"u");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(RequestLine(server.Requests()[0]), "GET http://s.example/free HTTP/1.1");
}

}  // namespace

// A check where the name server gives no answer, as on a laptop without network: run by ctest under
// testsupport/silent-name-server.sh, in a network namespace whose only name server reads queries and answers none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SilentServer.h"
#include "app/CheckFailure.h"
#include "app/MailCheck.h"

namespace {

// The queries the silent name server has read (its count file is a Unix path: Wine shows the root as Z:).
int QueriesRead() {
    const char* file = std::getenv("TRELM_NAME_QUERIES");
    if (!file)
        return -1;
    std::ifstream in(std::string("Z:") + file);
    int count = -1;
    in >> count;
    return count;
}

TMailCheckResult Check(const std::wstring& host) {
    TMailAccountCopy account;
    account.Login = L"ivan";
    account.Domain = L"example.test";
    account.Parol = L"secret";
    account.HostIMAP = host;
    account.PortIMAP = 993;
    TMailCheckOptions options;
    options.StartDelayMs = 0;
    options.Timeouts.connectMs = 60000;  // the resolver gives up first (two tries of a second each)
    return CheckAccountInbox(account, options, nullptr);
}

TEST(SilentNameServer, ANameWithoutAnswerIsNoAnswerNotServerNotFound) {
    ASSERT_GE(QueriesRead(), 0) << "run through ctest, under testsupport/silent-name-server.sh";
    const TMailCheckResult r = Check(L"imap.example.test");
    EXPECT_FALSE(r.Status.ok());
    EXPECT_EQ(CheckFailureOf(r.Status), TCheckFailure::NoAnswer) << r.Status.detail;
    EXPECT_EQ(CheckFailureText(CheckFailureOf(r.Status), 0), L"сервер не отвечает");
    EXPECT_GT(QueriesRead(), 0) << "the name server was not asked";

    // Beside it, a name the resolver refuses before asking anybody is still not found.
    const int asked = QueriesRead();
    const TMailCheckResult unknown = Check(trelm_test::UnresolvableHost());
    EXPECT_EQ(CheckFailureOf(unknown.Status), TCheckFailure::NotFound) << unknown.Status.detail;
    EXPECT_EQ(QueriesRead(), asked);
}

}  // namespace

// Whether the print server answers: a server that takes the connection and
// never replies must not hold the caller beyond the limit.

#include "page/qt/PrinterDetails.h"

#include "common/FakePrintServer.h"

#include <gtest/gtest.h>

TEST(PrintServer, OnlyAServerThatRepliesCountsAsAnswering)
{
    FakePrintServer silent(FakePrintServer::Mode::Silent);
    FakePrintServer answering(FakePrintServer::Mode::Answers);
    FakePrintServer forbidding(FakePrintServer::Mode::Forbids);
    ASSERT_NE(silent.Port(), 0);
    ASSERT_NE(answering.Port(), 0);
    ASSERT_NE(forbidding.Port(), 0);
    using State = CPrinterDetails::PrintServer;
    struct Case
    {
        const char* name;
        int port;
        State state;
    };
    const Case cases[] = {
        {"replies (no default printer)", answering.Port(), State::Answers},
        {"refuses the request", forbidding.Port(), State::Answers},
        {"takes the connection, never replies", silent.Port(), State::Silent},
        {"nothing listens", ClosedPort(), State::Unreachable},
    };
    for (const Case& c : cases) {
        // Without the limit the silent server would hold this call until
        // the test's own time runs out.
        EXPECT_EQ(CPrinterDetails::AskPrintServer("127.0.0.1", c.port, 0.5), c.state) << c.name;
    }
}

// The standard-stream copy of a run that no one can see.
#include "console/run_echo.h"

#include "debugsession/session_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vek::test {
namespace {

// A temporary stream whose whole content can be read back.
class CapturedStream {
public:
    // std::tmpfile removes its file when the stream is closed, so the fclose deleter is also what
    // cleans up the disk.
    CapturedStream() : file_(std::tmpfile(), &std::fclose) {}
    std::FILE* get() const { return file_.get(); }

    std::string text() const
    {
        // The echo writes to this same stream. C requires a flush or a reposition between writing
        // and reading, and the rewind makes the read start at the first byte.
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string content;
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0;)
            content.append(buffer, read);
        // Back to the end, so that what the echo writes next is appended and text() can be called
        // between two follows.
        std::fseek(file_.get(), 0, SEEK_END);
        return content;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

class RunEchoTest : public ::testing::Test {
protected:
    RunSession session;
    CapturedStream printed;
    CapturedStream statusLines;
    // Declared last because its initializer uses the two streams, which must already be open.
    RunEcho echo{printed.get(), statusLines.get()};
};

// Output before and after an answer, the answer's echo included, comes out
// once, in order; the status follows only the end, once.
TEST_F(RunEchoTest, TheOutputGrowsByItsNewBytesAndTheStatusComesOnceAtTheEnd)
{
    startRun(session, program({declareInt("n", "n", 0), output("ask-text", "caf\xC3\xA9 "),
                               input("ask", "n", "n?"), outputVar("show", "n")}));
    // The run is paused at its question here. The prompt "n?" is not printed yet; it comes out
    // with the answer.
    echo.follow(waitForInput(session));
    EXPECT_EQ(printed.text(), "caf\xC3\xA9 ");
    EXPECT_EQ(statusLines.text(), "") << "still running";
    echo.follow(session.snapshot());
    EXPECT_EQ(printed.text(), "caf\xC3\xA9 ") << "nothing written twice";

    ASSERT_TRUE(session.submitInput("42"));
    const RunSnapshot ended = waitForEnd(session);
    echo.follow(ended);
    echo.follow(ended);
    EXPECT_EQ(printed.text(), "caf\xC3\xA9 n?\n> 42\n42");
    EXPECT_EQ(statusLines.text(), "Completed\n");
}

TEST_F(RunEchoTest, AnErrorStatusIsOneLineAndANewRunStartsFromItsFirstByte)
{
    startRun(session, program({output("first", "one\n"), progress("bad", 0, 0, "never")}));
    echo.follow(waitForEnd(session));
    EXPECT_EQ(statusLines.text(), "Error [bad-total]: Progress requires 0 <= current <= total and total > 0\n");

    // "two" is shorter than the first run's "one\n", so a count of written bytes carried over from
    // that run would swallow it.
    startRun(session, program({output("second", "two")}));
    echo.follow(waitForEnd(session));
    EXPECT_EQ(printed.text(), "one\ntwo");
    EXPECT_EQ(statusLines.text(),
              "Error [bad-total]: Progress requires 0 <= current <= total and total > 0\nCompleted\n");
}

TEST_F(RunEchoTest, NothingIsWrittenBeforeTheFirstRun)
{
    echo.follow(session.snapshot());
    EXPECT_EQ(printed.text(), "");
    EXPECT_EQ(statusLines.text(), "");
}

}  // namespace
}  // namespace vek::test

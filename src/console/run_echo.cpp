/*
 * Copies a run's growing transcript to one stream by byte offset, then its report and status once
 * when it ends. The offset belongs to a run id, so a new id starts from zero.
 */
#include "console/run_echo.h"

#include "console/message_box.h"
#include "debugsession/run_snapshot.h"

#include <string>

namespace vek {

RunEcho::RunEcho(std::FILE* output, std::FILE* status) : output_(output), status_(status) {}

void RunEcho::follow(const RunSnapshot& snapshot)
{
    if (snapshot.runId == 0)
        return;
    if (snapshot.runId != runId_) {
        runId_ = snapshot.runId;
        writtenBytes_ = 0;
        ended_ = false;
    }
    if (ended_)
        return;
    const std::string tail = snapshot.transcript.bytes(writtenBytes_);
    std::fwrite(tail.data(), 1, tail.size(), output_);
    writtenBytes_ += tail.size();
    if (!snapshot.running) {
        ended_ = true;
        if (!snapshot.report.isEmpty()) {
            const QByteArray report = QByteArray("\n") + snapshot.report.toUtf8();
            std::fwrite(report.constData(), 1, static_cast<std::size_t>(report.size()), output_);
        }
    }
    // Output goes out before the status, which keeps their order when both streams share a
    // terminal.
    std::fflush(output_);
    if (ended_)
        writeMessageLine(status_, snapshot.status);
}

}  // namespace vek

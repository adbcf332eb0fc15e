/*
 * Carries what a running program reports or asks for between the worker thread and the windows.
 * Each call takes mutex_ for its changes to snapshot_, which the windows copy. Output, screens and
 * frames also raise the revision. Key and input requests may block the worker on wake_ until an
 * answer, a key or a stop arrives. Data shared with earlier snapshot copies is replaced rather
 * than edited.
 */
#include "debugsession/run_session.h"

#include "debugsession/steady_nanoseconds.h"
#include "values/runtime_error.h"
#include "values/runtime_limits.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vek {
namespace {

// In nanoseconds, 0.2 s, so the position is published at most five times a second.
constexpr std::int64_t kPositionIntervalNs = 200000000;

}  // namespace

void RunSession::appendOutput(const std::string& text, bool lineBreak)
{
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.append(text);
    if (lineBreak) transcript_.append("\n");
    // A view has a fixed length, so a new one must be taken after the appends for the windows to
    // see the added text.
    snapshot_.transcript = transcript_.text();
    ++snapshot_.revision;
}

void RunSession::updatePosition(std::uint64_t operations, const std::string& nodeId)
{
    // The time check comes before the lock, so most calls within the interval cost no locking.
    // This works because only the worker touches nextPosition_.
    const std::int64_t now = steadyNanoseconds();
    if (now < nextPosition_) return;
    nextPosition_ = now + kPositionIntervalNs;
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_.operations = operations;
    snapshot_.currentNode = QString::fromStdString(nodeId);
}

// The estimate extrapolates the rate of the current series: same total and
// text, and a current that does not go back.
void RunSession::reportProgress(std::int64_t current, std::int64_t total, const std::string& text,
                                std::uint64_t operations)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t now = steadyNanoseconds();
    const bool sameSeries = snapshot_.progressTotal != 0 && snapshot_.progressTotal == total
        && progressText_ == text && current >= snapshot_.progressCurrent;
    // A new series has no rate yet: -1 marks the estimate as unknown until a later report passes
    // this base.
    if (!sameSeries) {
        progressBaseTime_ = now;
        progressBaseCurrent_ = current;
        snapshot_.etaSeconds = -1.0;
    }
    // The strict comparison also keeps the divisor above zero. Example: base 20, now 50 of 110
    // after 3 s gives (110 - 50) * 3 / (50 - 20) = 6 s.
    if (current > progressBaseCurrent_) {
        const double seconds = static_cast<double>(now - progressBaseTime_) / 1e9;
        snapshot_.etaSeconds =
            static_cast<double>(total - current) * seconds / static_cast<double>(current - progressBaseCurrent_);
    }
    // Covers a first report that is already complete, for which no rate exists.
    if (current == total) snapshot_.etaSeconds = 0.0;
    snapshot_.progressCurrent = current;
    snapshot_.progressTotal = total;
    if (progressText_ != text) {
        progressText_ = text;
        snapshot_.progressText = QString::fromStdString(text);
    }
    snapshot_.operations = operations;
}

std::int64_t RunSession::keyboardRequest(const std::string& kind, std::uint64_t operations)
{
    std::unique_lock<std::mutex> lock(mutex_);
    snapshot_.operations = operations;
    snapshot_.keysUsed = true;
    // Flushing and asking for availability return before the stop check, so these two kinds do not
    // throw.
    if (kind == "key.flush") {
        keys_.clear();
        return 0;
    }
    if (kind == "key.available") return keys_.empty() ? 0 : 1;
    // Waiting releases mutex_, so the windows can still copy snapshots and queue keys. Other kinds
    // go on at once and get 0 when no key is queued.
    if (kind == "key.getkey") wake_.wait(lock, [this] { return !keys_.empty() || stop_; });
    if (stop_) throw cancellationAt("keyboard");
    if (keys_.empty()) return 0;
    const std::int64_t code = keys_.front();
    keys_.pop_front();
    return code;
}

void RunSession::publishTerminal(const library::Terminal& terminal)
{
    // The screen is copied before locking, so that the windows do not wait for the copy.
    auto screen = std::make_shared<const library::Terminal>(terminal);
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_.terminal = std::move(screen);
    ++snapshot_.terminalRevision;
    ++snapshot_.revision;
}

// A frame replaces the earlier one of its io.display node; its own old
// values do not count against the total.
void RunSession::storeScientificFrame(ScientificFrame frame)
{
    auto stored = std::make_shared<const ScientificFrame>(std::move(frame));
    std::lock_guard<std::mutex> lock(mutex_);
    const ScientificFrames& frames = *snapshot_.frames;
    // Counts the total as it would be after storing. With frames a of 100 values and b of 50, a
    // new a of 30 gives 80.
    std::uint64_t values = stored->values.size();
    bool replacesOne = false;
    for (const auto& [nodeId, earlier] : frames) {
        if (nodeId == stored->id)
            replacesOne = true;
        else
            values += earlier->values.size();
    }
    const RuntimeLimits& limits = runtimeLimits();
    // A replacement leaves the number of frames unchanged, so the frame limit applies to new ids
    // only. The check precedes every change to the snapshot.
    if (values > limits.scientificTotal || (!replacesOne && frames.size() >= limits.scientificFrames))
        throw std::runtime_error("Scientific console storage limit");
    // Snapshot copies share the old map, so a new one is built. Only the pointers are copied, not
    // the frames' values.
    auto updated = std::make_shared<ScientificFrames>(frames);
    (*updated)[stored->id] = std::move(stored);
    // May free the old map, so the reference frames must not be used after this.
    snapshot_.frames = std::move(updated);
    ++snapshot_.framesRevision;
    ++snapshot_.revision;
}

std::string RunSession::waitForInput(const std::string& prompt, const std::string& type, std::uint64_t operations)
{
    std::unique_lock<std::mutex> lock(mutex_);
    snapshot_.operations = operations;
    prompt_ = prompt;
    inputType_ = type;
    snapshot_.prompt = QString::fromStdString(prompt);
    snapshot_.inputType = QString::fromStdString(type);
    snapshot_.awaitingInput = true;
    // Raising the revision first keeps the id apart from 0, which submitInput takes as any
    // request. From revision 7 the id is 8.
    snapshot_.inputRequestId = ++snapshot_.revision;
    // Discards an answer left from an earlier request. It must happen under the same lock that
    // publishes this request, or a quick answer could be lost.
    answerReady_ = false;
    setStatus(kStatusWaitingForInput);
    ++snapshot_.revision;

    wake_.wait(lock, [this] { return answerReady_ || stop_; });
    snapshot_.awaitingInput = false;
    setStatus(kStatusRunning);
    ++snapshot_.revision;
    // A stop wins even when an answer has arrived as well.
    if (stop_) throw cancellationAt("input");
    return inputAnswer_;
}

}  // namespace vek

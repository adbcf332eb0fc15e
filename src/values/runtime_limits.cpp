/*
 * Holds one process-wide set of upper bounds on program data and works out the step budget of a
 * run. Loading takes each bound from the settings, keeps the default where the stored one is
 * unusable, and installs the result only when the bounds agree with each other. Budgets are looked
 * up in the document first and in the settings second. The shape check reads the installed bounds,
 * while the memory estimate depends on the value alone.
 */
#include "values/runtime_limits.h"

#include "core/json_node.h"
#include "values/numeric_buffer.h"
#include "values/value.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace vek {

namespace {

using LimitField = std::uint64_t RuntimeLimits::*;

// The position here is the fieldIndex of kLimitTable: index 5 reaches imagePixels in both.
// Reordering one without the other would make a setting change a different limit.
constexpr std::array<LimitField, 11> kLimitFields = {
    &RuntimeLimits::databaseRows,     &RuntimeLimits::directoryEntries, &RuntimeLimits::databaseFieldBytes,
    &RuntimeLimits::databaseColumns,  &RuntimeLimits::containerNodes,   &RuntimeLimits::imagePixels,
    &RuntimeLimits::textBytes,        &RuntimeLimits::scientificValues, &RuntimeLimits::scientificTotal,
    &RuntimeLimits::scientificFrames, &RuntimeLimits::inputEchoBytes,
};

const std::array<RuntimeLimitInfo, 11> kLimitTable = {{
    {"databaseRows", 0, 10000000, "Righe per database", "Rows per database"},
    {"directoryEntries", 1, 10000000, "Elementi per directory", "Entries per directory"},
    {"databaseFieldBytes", 2, 16777216, "Byte per campo DB", "Bytes per DB field"},
    {"databaseColumns", 3, 4096, "Colonne per database", "Database columns"},
    {"containerNodes", 4, 250000000, "Nodi array / elementi lista e albero", "Array nodes / list and tree elements"},
    {"imagePixels", 5, 200000000, "Pixel per immagine", "Pixels per image"},
    {"textBytes", 6, 1073741824, "Byte per stringa / file / output", "Bytes per string / file / output"},
    {"scientificValues", 7, 200000000, "Valori per vista scientifica", "Values per scientific view"},
    {"scientificTotal", 8, 400000000, "Valori scientifici complessivi", "Total scientific values"},
    {"scientificFrames", 9, 1024, "Viste scientifiche", "Scientific views"},
    {"inputEchoBytes", 10, 64000000, "Byte eco input", "Input echo bytes"},
}};

constexpr std::int64_t kStepsPerMillion = 1000000;
constexpr qlonglong kDefaultBudgetMillions = 2;

}  // namespace

// Zero can stand for no budget because valid ones start at 1. Out-of-range numbers are dropped,
// not clamped: 100001 gives 0 here, whereas in the settings it becomes 100000.
std::int64_t documentBudgetMillions(const J& root)
{
    bool ok = false;
    const qlonglong millions = J::memberText(root, "budget_millions").toLongLong(&ok, 10);
    return ok && millions >= 1 && millions <= kMaximumBudgetMillions ? millions : 0;
}

std::int64_t settingBudgetMillions(QSettings& settings)
{
    const qlonglong millions = settings.value(kBudgetSettingKey, kDefaultBudgetMillions).toLongLong();
    return std::clamp<std::int64_t>(millions, 1, kMaximumBudgetMillions);
}

std::uint64_t& RuntimeLimits::field(int index)
{
    return this->*kLimitFields.at(index);
}

std::uint64_t RuntimeLimits::field(int index) const
{
    return this->*kLimitFields.at(index);
}

bool RuntimeLimits::isConsistent() const
{
    return imagePixels <= containerNodes && scientificValues <= scientificTotal && directoryEntries <= databaseRows;
}

const std::array<RuntimeLimitInfo, 11>& runtimeLimitTable()
{
    return kLimitTable;
}

QString runtimeLimitSettingKey(const RuntimeLimitInfo& row)
{
    return QStringLiteral("limits/") + QString::fromLatin1(row.key);
}

RuntimeLimits& runtimeLimits()
{
    static RuntimeLimits limits;
    return limits;
}

void loadRuntimeLimits(QSettings& settings)
{
    // Only numbers from 1 to the row's maximum replace a default, but the set is accepted or
    // refused whole. With imagePixels stored as 30000000 and containerNodes left at 25000000, both
    // pass their own maximum, yet isConsistent() fails and every limit goes back to its default.
    const RuntimeLimits defaults;
    RuntimeLimits candidate;
    for (const RuntimeLimitInfo& row : kLimitTable) {
        const QVariant fallback = QVariant::fromValue<qulonglong>(defaults.field(row.fieldIndex));
        const QVariant stored = settings.value(runtimeLimitSettingKey(row), fallback);
        bool ok = false;
        const qulonglong number = stored.toULongLong(&ok);
        if (ok && number != 0 && number <= row.maximum) candidate.field(row.fieldIndex) = number;
    }
    runtimeLimits() = candidate.isConsistent() ? candidate : defaults;
}

std::uint64_t textBytesLimit()
{
    return runtimeLimits().textBytes;
}

std::int64_t executionBudgetSteps(const J& root, QSettings& settings)
{
    const J& unlimited = root.member("budget_unlimited");
    if (unlimited.type == J::Type::Bool && unlimited.boolValue) return kUnlimitedBudget;
    std::int64_t millions = documentBudgetMillions(root);
    if (millions == 0) millions = settingBudgetMillions(settings);
    return millions * kStepsPerMillion;
}

bool nativeShapeFits(std::uint64_t rows, std::uint64_t columns)
{
    const std::uint64_t nodes = runtimeLimits().containerNodes;
    // The shape counts as 1 + rows + rows * columns nodes. rows >= nodes is refused first so that
    // the subtraction cannot wrap, and dividing by rows avoids an overflowing product. With
    // 25000000 nodes and 5000 rows, 24994999 / 5000 allows 4998 columns, but the element budget
    // allows 16777216 / 5000 = 3355, so 3355 is the widest fit.
    if (rows < 1 || columns < 1 || rows >= nodes) return false;
    return (nodes - rows - 1) / rows >= columns && numeric::kBufferElementBudget / rows >= columns;
}

std::uint64_t memoryEstimate(const Value& value)
{
    constexpr std::uint64_t kRecordBytes = 128;
    if (value.holdsNumbers()) return kRecordBytes + sizeof(std::int64_t) * value.elementCount();
    // A record is sized exactly, as a vector reserved to its count would be.
    const std::size_t capacity = value.holdsRecord() ? value.elementCount() : value.elements().capacity();
    std::uint64_t estimate = kRecordBytes + kRecordBytes * capacity;
    // An element's own 128 bytes are already in the capacity term, so just what it holds beyond
    // them is added. Two elements with nothing of their own in a capacity of 2 give 128 + 256 =
    // 384.
    for (const Value& element : value.heldValues()) estimate += memoryEstimate(element) - kRecordBytes;
    if (const numeric::Buffer* buffer = value.buffer()) estimate += sizeof(double) * buffer->data.capacity();
    return estimate;
}

}  // namespace vek

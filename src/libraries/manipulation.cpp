/*
 * Validates and runs the op.* statements, which copy, move, delete, find, sort and filter values.
 * A kKinds row pairs the two halves of an operation; executeManipulation and checkManipulation
 * settle the target, and the row's function does the rest. A database keeps its schema as element
 * 0, so its records start at element 1 and positions are counted from there. The sort, search and
 * filter helpers take a start index and a KeyOf, which lets the same code work on whole elements
 * and on record fields. Evaluating an operand may move stored elements, so a reference from
 * callbacks.element is not used after a later evaluation.
 */
#include "libraries/manipulation.h"

#include "core/check_context.h"
#include "core/json_node.h"
#include "core/member_keys.h"
#include "core/type_strings.h"
#include "libraries/database_operations.h"
#include "libraries/integer_sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek::library {
namespace {

// A std::string and not a literal, because comparisonText returns a reference that must stay valid
// after it returns.
const std::string kEqual = "=";
const char* const kComparisons[] = {"=", "!=", "<", ">", "<=", ">="};

// The comparison of an op.filter statement; "=" when it names none.
const std::string& comparisonText(const J& node)
{
    return node.hasMember(keys::kCompare) ? node.member(keys::kCompare).text : kEqual;
}

// Used at validation only; at run time comparisonOf gives every text some meaning.
bool isComparison(const std::string& text)
{
    return std::find(std::begin(kComparisons), std::end(kComparisons), text) != std::end(kComparisons);
}

enum class Comparison { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Decoded from the bytes, since filterMatches decodes it for every element;
// any text other than the first five is ">=".
Comparison comparisonOf(const std::string& text)
{
    // Empty text yields a zero byte here and ends as GreaterEqual. For "<=", the size is 2, the
    // second byte is '=' and the first is '<', which gives LessEqual.
    const char first = text.empty() ? '\0' : text[0];
    if (text.size() == 1) {
        if (first == '=') return Comparison::Equal;
        if (first == '<') return Comparison::Less;
        if (first == '>') return Comparison::Greater;
    } else if (text.size() == 2 && text[1] == '=') {
        if (first == '!') return Comparison::NotEqual;
        if (first == '<') return Comparison::LessEqual;
    }
    return Comparison::GreaterEqual;
}

// The type is held by reference, so a Column must not outlive the schema it was looked up in.
struct Column {
    std::size_t index;
    const std::string& type;
};

Column columnOf(const Value& database, const std::string& name, const RuntimeCallbacks& callbacks)
{
    const Value& schema = schemaOf(database, callbacks);
    const std::size_t index = findColumn(schema, name, callbacks);
    return {index, columnType(schema, index)};
}

// Compares the texts of the schemas' elements in order. Both ends are given to std::equal, so
// schemas of different length are unequal and neither is read past its end.
bool sameSchema(const Value& a, const Value& b)
{
    const std::vector<Value>& left = a.elements();
    const std::vector<Value>& right = b.elements();
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const Value& x, const Value& y) { return x.text() == y.text(); });
}

// memberAt returns a reference, so the stand-by value for a slot past the end has to be an object
// that outlives the call.
const Value kMissingMember;

// Field or node member `slot` of a record; every record the families make has it.
const Value& memberAt(const Value& record, std::size_t slot)
{
    const NumberSpan<Value> members = record.heldValues();
    return slot < members.size ? members[slot] : kMissingMember;
}

// How the elements of a collection, or their fields, are compared.
struct KeyOf {
    bool ofMember = false;
    std::size_t slot = 0;

    // Returns a reference into the item and copies nothing, so a key is valid only while its item
    // stays in place.
    const Value& operator()(const Value& item) const { return ofMember ? memberAt(item, slot) : item; }
};

const KeyOf kWholeElement{};

KeyOf memberKey(std::size_t slot)
{
    return {true, slot};
}

// ---- Sorting ----

enum class KeyKind { Integer, Real, Flag, Text, Mixed };

// Any type other than int64, float64 and bool counts as Text and is compared by its text.
KeyKind keyKind(const Value& value)
{
    const CommonTypes& types = commonTypes();
    if (value.type == types.int64) return KeyKind::Integer;
    if (value.type == types.float64) return KeyKind::Real;
    if (value.type == types.boolean) return KeyKind::Flag;
    return KeyKind::Text;
}

// The one kind of every key from `first` on, or Mixed.
KeyKind commonKeyKind(const std::vector<Value>& items, std::size_t first, const KeyOf& keyOf)
{
    // Needs at least one item at `first`; sortItems makes sure of that by returning early on short
    // collections.
    const KeyKind kind = keyKind(keyOf(items[first]));
    for (std::size_t i = first + 1; i < items.size(); ++i) {
        if (keyKind(keyOf(items[i])) != kind) return KeyKind::Mixed;
    }
    return kind;
}

// Stable in both directions: descending swaps the operands of `less`, so
// equal entries keep their order either way.
template <typename Entry, typename Less>
void stableSortDirected(std::vector<Entry>& entries, bool ascending, Less less)
{
    // Take the keys 2a, 1b, 2c in descending order: swapped operands give 2a, 2c, 1b. Reversing an
    // ascending result would give 2c, 2a, 1b and lose the order of the equal entries.
    if (ascending)
        std::stable_sort(entries.begin(), entries.end(), less);
    else
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return less(b, a); });
}

// Payloads that equal each other are the same value, so only their order counts.
template <typename Payload>
void sortPayloadsDirected(std::vector<Payload>& payloads, bool ascending)
{
    // Int64 payloads go to sortInt64, which changes to a radix sort from 1024 numbers on; the
    // other payload types use the stable comparison sort.
    if constexpr (std::is_same_v<Payload, std::int64_t>) {
        sortInt64(payloads, ascending);
    } else {
        stableSortDirected(payloads, ascending, std::less<Payload>());
    }
}

// True when the value has no text, buffer or elements, so that overwriting its payload replaces
// all that tells it apart from others of its type.
bool isPlainScalar(const Value& value)
{
    return value.text().empty() && !value.buffer() && value.elementCount() == 0;
}

// Scalars of one type that hold nothing but their payload are told apart by it
// alone: the payloads are sorted and written back in order, and no element
// moves. False, with the items untouched, when one of them holds more.
template <typename Payload, typename Read, typename Write>
bool sortPayloads(std::vector<Value>& items, bool ascending, Read read, Write write)
{
    std::vector<Payload> payloads;
    payloads.reserve(items.size());
    for (const Value& item : items) {
        // Writing starts only after the whole loop has passed, which is why giving up here leaves
        // the items as they were.
        if (!isPlainScalar(item)) return false;
        payloads.push_back(read(item));
    }
    sortPayloadsDirected(payloads, ascending);
    for (std::size_t i = 0; i < items.size(); ++i) write(items[i], payloads[i]);
    return true;
}

// Text and Mixed keys are not handled here; false sends the caller on to the sort by key.
bool sortPlainScalars(std::vector<Value>& items, KeyKind kind, bool ascending)
{
    switch (kind) {
    case KeyKind::Integer:
        return sortPayloads<std::int64_t>(
            items, ascending, [](const Value& v) { return v.intValue(); },
            [](Value& v, std::int64_t payload) { v.setIntValue(payload); });
    case KeyKind::Real:
        return sortPayloads<double>(
            items, ascending, [](const Value& v) { return v.floatValue(); },
            [](Value& v, double payload) { v.setFloatValue(payload); });
    case KeyKind::Flag:
        return sortPayloads<bool>(
            items, ascending, [](const Value& v) { return v.boolValue(); },
            [](Value& v, bool payload) { v.setBoolValue(payload); });
    default: return false;
    }
}

template <typename Number>
void sortHeldNumbers(Value& collection, NumberSpan<Number> held, bool ascending)
{
    // The span was taken from the collection itself, so the numbers are copied out before the
    // collection is given new elements.
    std::vector<Number> numbers(held.begin(), held.end());
    sortPayloadsDirected(numbers, ascending);
    if constexpr (std::is_same_v<Number, double>) {
        collection.setFloat64Elements(std::move(numbers));
    } else {
        collection.setInt64Elements(std::move(numbers));
    }
}

// An array held as numbers is sorted as its numbers, as sortPayloads sorts plain scalars.
bool sortNumbers(Value& collection, bool ascending)
{
    if (!collection.holdsNumbers()) return false;
    // sortItems lets only collections of two or more elements come here, so an empty int64 span
    // means that the numbers are held as doubles.
    if (const NumberSpan<std::int64_t> held = collection.int64Elements(); !held.empty()) {
        sortHeldNumbers(collection, held, ascending);
    } else {
        sortHeldNumbers(collection, collection.float64Elements(), ascending);
    }
    return true;
}

// A sort key with the index its item had before sorting. The key is a number, a flag or a pointer,
// which keeps the entries cheap to move.
template <typename Key>
struct KeyedPosition {
    Key key;
    std::size_t position;
};

// Sorts items [first, end) stably by key: the keys are sorted with their
// positions, then the items are moved once into that order.
template <typename Key, typename Extract, typename Less>
void sortByKey(std::vector<Value>& items, std::size_t first, bool ascending, const KeyOf& keyOf, Extract extract,
               Less less)
{
    using Entry = KeyedPosition<Key>;
    std::vector<Entry> keyed;
    keyed.reserve(items.size() - first);
    for (std::size_t i = first; i < items.size(); ++i) keyed.push_back({extract(keyOf(items[i])), i});
    // Pointer keys refer to strings or values inside the items, so the sorting must be finished
    // before any item is moved below.
    stableSortDirected(keyed, ascending, [&](const Entry& a, const Entry& b) { return less(a.key, b.key); });

    std::vector<Value> sorted;
    sorted.reserve(items.size());
    for (std::size_t i = 0; i < first; ++i) sorted.push_back(std::move(items[i]));
    // With first = 1 and record keys 3, 1, 2 at positions 1 to 3, the sorted positions are 2, 3,
    // 1. Each position occurs once, so no item is moved from twice.
    for (const Entry& entry : keyed) sorted.push_back(std::move(items[entry.position]));
    items.swap(sorted);
}

// Orders as Value::operator< does: keys of one kind compare their payloads directly.
void sortItems(Value& collection, std::size_t first, bool ascending, const KeyOf& keyOf)
{
    // Fewer than two elements to order need no work, and a shared collection is then not detached.
    // A database with its schema and one record has 2 elements, which is below 1 + 2, and returns
    // here.
    if (collection.elementCount() < first + 2) return;
    // This path and sortPlainScalars sort the whole collection and ignore `first`, so a
    // whole-element key must come with first = 0, as sortInPlace passes it.
    if (!keyOf.ofMember && sortNumbers(collection, ascending)) return;
    std::vector<Value>& items = collection.mutableElements();
    const KeyKind kind = commonKeyKind(items, first, keyOf);
    // On false the items are unchanged and the keyed sort below takes over, for instance for
    // strings or for numbers that also carry text.
    if (!keyOf.ofMember && sortPlainScalars(items, kind, ascending)) return;
    const auto less = [](const auto& a, const auto& b) { return a < b; };
    const auto lessPointed = [](const auto* a, const auto* b) { return *a < *b; };
    switch (kind) {
    case KeyKind::Integer:
        return sortByKey<std::int64_t>(items, first, ascending, keyOf, [](const Value& v) { return v.intValue(); }, less);
    case KeyKind::Real:
        return sortByKey<double>(items, first, ascending, keyOf, [](const Value& v) { return v.floatValue(); }, less);
    case KeyKind::Flag:
        return sortByKey<bool>(items, first, ascending, keyOf, [](const Value& v) { return v.boolValue(); }, less);
    case KeyKind::Text:
        return sortByKey<const std::string*>(items, first, ascending, keyOf,
                                             [](const Value& v) { return &v.text(); }, lessPointed);
    case KeyKind::Mixed:
        // Keys of differing kinds have no common payload, so pointers to the whole values are
        // sorted with Value::operator<.
        return sortByKey<const Value*>(items, first, ascending, keyOf, [](const Value& v) { return &v; },
                                       lessPointed);
    }
}

// ---- Searching and filtering ----

// Position, counted from `first`, of the first item whose key equals the needle; -1 when none.
std::int64_t firstEqual(const std::vector<Value>& items, std::size_t first, const Value& needle, const KeyOf& keyOf)
{
    for (std::size_t i = first; i < items.size(); ++i) {
        // The start index is taken off again: in a database, a match at element 3 is record 2.
        if (scalarEquals(needle, keyOf(items[i]))) return static_cast<std::int64_t>(i - first);
    }
    return -1;
}

// firstEqual and keptItems of a whole array held as numbers, element by element.
std::int64_t firstEqualNumber(const Value& numbers, const Value& needle)
{
    const std::size_t count = numbers.elementCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (scalarEquals(needle, numbers.elementValue(i))) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::vector<Value> keptNumbers(const Value& numbers, const FilterComparison& filter)
{
    std::vector<Value> kept;
    const std::size_t count = numbers.elementCount();
    for (std::size_t i = 0; i < count; ++i) {
        // One Value is made at a time, and only those that pass are kept.
        Value item = numbers.elementValue(i);
        if (filterMatches(filter, item)) kept.push_back(std::move(item));
    }
    return kept;
}

// filterMatches of an int64 key against an int64 filter value.
bool integerPasses(Comparison comparison, std::int64_t key, std::int64_t wanted)
{
    switch (comparison) {
    case Comparison::Equal: return key == wanted;
    case Comparison::NotEqual: return key != wanted;
    case Comparison::Less: return key < wanted;
    case Comparison::Greater: return key > wanted;
    case Comparison::LessEqual: return key <= wanted;
    // Leaves the switch so that the last return serves this case and the function returns a value
    // on every path.
    case Comparison::GreaterEqual: break;
    }
    return key >= wanted;
}

// Items [0, first) unchanged, then every later item whose key passes the filter,
// in order. The passing positions are gathered first, so that the result is
// allocated once, at its size. Int64 keys of an int64 filter are compared as
// numbers; any other key goes through filterMatches, which also refuses it.
std::vector<Value> keptItems(const std::vector<Value>& items, std::size_t first, const FilterComparison& filter,
                             const KeyOf& keyOf)
{
    const TypeName integer = commonTypes().int64;
    const bool integerFilter = filter.value.type == integer;
    const Comparison comparison = comparisonOf(filter.comparison);
    // Read whatever the filter's type is, but used only when integerFilter is true.
    const std::int64_t wanted = filter.value.intValue();
    std::vector<std::size_t> passing;
    for (std::size_t i = first; i < items.size(); ++i) {
        const Value& key = keyOf(items[i]);
        // A key of another type than the filter value reaches filterMatches, which raises, so the
        // filter ends before any result has been built.
        const bool passes = integerFilter && key.type == integer ? integerPasses(comparison, key.intValue(), wanted)
                                                                 : filterMatches(filter, key);
        // With first = 1, the filter "< 5" and the keys 3, 7, 5, 1, the passing positions are 1
        // and 4.
        if (passes) passing.push_back(i);
    }
    std::vector<Value> kept;
    kept.reserve(first + passing.size());
    // Carries over the leading items, which for a database is the schema; the result is then a
    // complete database even when no record passes.
    kept.insert(kept.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i : passing) kept.push_back(items[i]);
    return kept;
}

// ---- Run-time halves, after the target has been resolved writable ----

void copyInto(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    // The source is evaluated completely before the store, so a failing evaluation leaves the
    // target unchanged.
    Value source = callbacks.evaluate(node.member(keys::kSource));
    callbacks.store(target, std::move(source));
}

void moveInto(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    const ValueReference source = callbacks.resolve(node.member(keys::kSource));
    // The source is emptied by the move, so it has to be writable as well as the target.
    if (!source.writable) callbacks.raise("Read-only source");
    // Both references start from the same value. With the same path the move is a no-op, since
    // going on would clear the value just moved; with different paths one place could lie inside
    // the other, so the move is refused.
    if (source.value == target.value) {
        if (samePath(source.path, target.path)) return;
        callbacks.raise("Overlapping move");
    }
    Value& from = callbacks.element(source);
    Value& to = callbacks.element(target);
    // Kept because the source is replaced by a default Value below; giving the type back leaves an
    // empty value of the type it had before.
    const TypeName sourceType = from.type;
    to = std::move(from);
    from = Value();
    from.type = sourceType;
}

// Bounds are checked before the elements are detached, so a refused index copies nothing.
void deleteAt(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    // The index is evaluated before the collection is referenced, since evaluation may move the
    // element.
    const std::int64_t index = callbacks.evaluate(node.member(keys::kValue)).intValue();
    Value& collection = callbacks.element(target);
    // A database index counts records, so the schema in front is skipped and can never be deleted.
    const std::int64_t skipped = collection.type == commonTypes().database ? 1 : 0;
    const auto count = static_cast<std::int64_t>(collection.elementCount());
    // A database of 4 elements has 3 records: indexes 0 to 2 are accepted, and index 2 erases
    // element 3. The test count < skipped refuses a database without even a schema.
    if (index < 0 || count < skipped || index >= count - skipped) callbacks.raise("Invalid delete index");
    std::vector<Value>& items = collection.mutableElements();
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index + skipped));
    collection.compactElements();
}

// A database is taken again after its column is evaluated: the evaluation may
// have moved the element the first reference pointed to.
void sortInPlace(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    const bool ascending = callbacks.evaluate(node.member(keys::kValue)).boolValue();
    Value& collection = callbacks.element(target);
    if (collection.type != commonTypes().database) {
        sortItems(collection, 0, ascending, kWholeElement);
        return collection.compactElements();
    }
    const std::string name = callbacks.evaluate(node.member(keys::kColumn)).text();
    Value& database = callbacks.element(target);
    // Starting at 1 keeps the schema in front. Only the column's index is taken from the lookup,
    // so nothing refers into the schema while records are moved.
    sortItems(database, 1, ascending, memberKey(columnOf(database, name, callbacks).index));
}

// The meaning of the position depends on the source: a byte offset in a string, a record number in
// a database, an element index otherwise. It is -1 when nothing matches.
std::int64_t findPosition(const J& node, const Value& source, const Value& needle, const RuntimeCallbacks& callbacks)
{
    const CommonTypes& types = commonTypes();
    if (source.type == types.string) {
        // The offset counts bytes, not characters: the UTF-8 text "éa" has its "a" at 2. An empty
        // needle is found at 0.
        const std::size_t offset = source.text().find(needle.text());
        return offset == std::string::npos ? -1 : static_cast<std::int64_t>(offset);
    }
    if (source.type == types.database) {
        const Column column = columnOf(source, callbacks.evaluate(node.member(keys::kColumn)).text(), callbacks);
        // The column name is known only at run time, so its type is compared with the needle's
        // here and not during validation.
        if (needle.type != column.type) callbacks.raise("Database search type mismatch");
        return firstEqual(source.elements(), 1, needle, memberKey(column.index));
    }
    // A tree node holds its parent index, then its value.
    if (!treeElementType(source.type).empty()) return firstEqual(source.elements(), 0, needle, memberKey(1));
    // Number arrays are searched through elementValue, before the general case asks for
    // elements().
    if (source.holdsNumbers()) return firstEqualNumber(source, needle);
    return firstEqual(source.elements(), 0, needle, kWholeElement);
}

void findInto(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    const Value source = callbacks.evaluate(node.member(keys::kSource));
    const Value needle = callbacks.evaluate(node.member(keys::kValue));
    // The search is complete before the store, so the target may also be the variable that was
    // searched. A search without a match stores -1 and is no error.
    Value position = makeInt64Value(findPosition(node, source, needle, callbacks));
    callbacks.store(target, std::move(position));
}

// The result is built aside and moved in last, so the target may be the
// source variable itself and a failing comparison leaves it unchanged.
void filterInto(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    const Value source = callbacks.evaluate(node.member(keys::kSource));
    const Value wanted = callbacks.evaluate(node.member(keys::kValue));
    const FilterComparison filter{wanted, callbacks, comparisonText(node)};
    Value result;
    // The result takes the source's type, which validation requires the target to have too.
    result.type = source.type;
    if (source.type != commonTypes().database) {
        result.setElements(source.holdsNumbers() ? keptNumbers(source, filter)
                                                 : keptItems(source.elements(), 0, filter, kWholeElement));
        // The target is looked up only now, after the filter has run, and gets its new value in
        // one assignment.
        callbacks.element(target) = std::move(result);
        return;
    }
    const Column column = columnOf(source, callbacks.evaluate(node.member(keys::kColumn)).text(), callbacks);
    if (wanted.type != column.type) callbacks.raise("Database filter type mismatch");
    // Taken after the column name, the last operand, has been evaluated, so the reference stays
    // good until the assignment at the end.
    Value& destination = callbacks.element(target);
    // The result brings the source's schema with it, so without this test a filter could change
    // the columns of the target.
    if (!sameSchema(schemaOf(destination, callbacks), schemaOf(source, callbacks)))
        callbacks.raise("Database filter schema mismatch");
    // Element 0, the schema, is copied without being tested, and the records from 1 on are
    // filtered by the column's field.
    result.setElements(keptItems(source.elements(), 1, filter, memberKey(column.index)));
    destination = std::move(result);
}

// ---- Validation halves, after the target has been checked writable ----

void checkCopy(CheckContext& context, const J& node, const ScopeEntry& target)
{
    context.expectType(node, target.type, context.expressionType(node.member(keys::kSource)));
}

bool isVariable(const J& node)
{
    return node.member(keys::kKind).text == "var";
}

// The checks are independent of each other, so one statement can get several diagnostics.
void checkMove(CheckContext& context, const J& node, const ScopeEntry& target)
{
    const ScopeEntry source = context.lvalueType(node.member(keys::kSource));
    context.expectType(node, target.type, source.type);
    if (!source.writable) context.addDiagnostic(node, "E_READONLY", "Source not writable");
    if (listElementType(source.type).empty() && source.type != "string")
        context.addDiagnostic(node, "E_TYPE", "Move requires list or string");
    // Both sides must be plain variable nodes; a place inside a variable, such as a list element,
    // is refused here.
    if (!isVariable(node.member(keys::kSource)) || !isVariable(node.member(keys::kTarget)))
        context.addDiagnostic(node, "E_LVALUE", "Move requires whole variables");
}

void checkDelete(CheckContext& context, const J& node, const ScopeEntry& target)
{
    if (listElementType(target.type).empty() && target.type != "database")
        context.addDiagnostic(node, "E_TYPE", "Delete requires list or database");
    // The value operand is the index. Only its type can be checked here; its range is tested by
    // deleteAt.
    context.expectType(node, "int64", context.expressionType(node.member(keys::kValue)));
}

void checkSort(CheckContext& context, const J& node, const ScopeEntry& target)
{
    // Only a database has a column to sort by. The other accepted types are those for which
    // elementTypeOf gives an element type.
    if (target.type == "database")
        context.expectType(node, "string", context.expressionType(node.member(keys::kColumn)));
    else if (elementTypeOf(target.type).empty())
        context.addDiagnostic(node, "E_TYPE", "Sort requires vector, list or database");
    // The value operand is the direction: true sorts ascending, false descending.
    context.expectType(node, "bool", context.expressionType(node.member(keys::kValue)));
}

// The operands of a find or filter over a vector or list.
void checkSequenceOperands(CheckContext& context, const J& node, const std::string& source)
{
    // A sequence has no columns, and the run-time halves do not evaluate this operand for one; if
    // present, it must still be a string expression.
    if (node.hasMember(keys::kColumn)) context.expectType(node, "string", context.expressionType(node.member(keys::kColumn)));
    std::string element = elementTypeOf(source);
    if (element.empty()) {
        context.addDiagnostic(node, "E_TYPE", "Source requires vector or list");
        // The value operand is still checked after the error, against kNoType in place of an
        // element type.
        element = kNoType;
    }
    context.expectType(node, element, context.expressionType(node.member(keys::kValue)));
}

void checkFind(CheckContext& context, const J& node, const ScopeEntry& target)
{
    const std::string source = context.expressionType(node.member(keys::kSource));
    // Empty unless the source is a tree, so it serves both as the test for a tree and as the type
    // the needle must have.
    const std::string treeElement = treeElementType(source);
    if (source == "database" || source == "string" || !treeElement.empty()) {
        const std::string value = context.expressionType(node.member(keys::kValue));
        if (source == "database") {
            context.expectType(node, "string", context.expressionType(node.member(keys::kColumn)));
            // The column is named by an expression, so its type is unknown here. Validation asks
            // only for some scalar, and findPosition compares the exact types.
            if (!isScalarType(value)) context.addDiagnostic(node, "E_TYPE", "Scalar search value required");
        } else {
            context.expectType(node, source == "string" ? source : treeElement, value);
        }
    } else {
        checkSequenceOperands(context, node, source);
    }
    // The target receives a position or -1, whatever the source is.
    context.expectType(node, "int64", target.type);
}

void checkFilter(CheckContext& context, const J& node, const ScopeEntry& target)
{
    // Reported here because comparisonOf refuses nothing: "==" would be read as ">=".
    if (!isComparison(comparisonText(node))) context.addDiagnostic(node, "E_FIELD", "Invalid filter comparison");
    const std::string source = context.expressionType(node.member(keys::kSource));
    if (source == "database") {
        context.expectType(node, "database", target.type);
        context.expectType(node, "string", context.expressionType(node.member(keys::kColumn)));
        // As for a find, the exact match with the column's type is left to the run, where
        // filterInto tests it.
        if (!isScalarType(context.expressionType(node.member(keys::kValue))))
            context.addDiagnostic(node, "E_TYPE", "Scalar filter value required");
        return;
    }
    checkSequenceOperands(context, node, source);
    context.expectType(node, source, target.type);
}

// Both halves of an operation stand in one row, so that validation and execution cannot pair a
// name with different operations.
struct ManipulationKind {
    const char* name;
    void (*execute)(const J& node, const ValueReference& target, const RuntimeCallbacks& callbacks);
    void (*check)(CheckContext& context, const J& node, const ScopeEntry& target);
};

const ManipulationKind kKinds[] = {
    {"op.copy", &copyInto, &checkCopy},   {"op.move", &moveInto, &checkMove},
    {"op.delete", &deleteAt, &checkDelete}, {"op.find", &findInto, &checkFind},
    {"op.sort", &sortInPlace, &checkSort}, {"op.filter", &filterInto, &checkFilter},
};

// Compares the kind text with each row and returns null when none has it; the two callers treat
// null differently.
const ManipulationKind* manipulationKind(const J& node)
{
    const std::string& kind = node.member(keys::kKind).text;
    for (const ManipulationKind& row : kKinds) {
        if (kind == row.name) return &row;
    }
    return nullptr;
}

}  // namespace

bool filterMatches(const FilterComparison& filter, const Value& element)
{
    // Raising does not return, so the comparisons below see only values of one type.
    if (element.type != filter.value.type) filter.callbacks.raise("Filter type mismatch");
    // All six results come from two uses of Value::operator<. For element 5 and filter value 5
    // both are false, so "=", "<=" and ">=" hold and the other three do not.
    const bool below = element < filter.value;
    const bool above = filter.value < element;
    switch (comparisonOf(filter.comparison)) {
    case Comparison::Equal: return !below && !above;
    case Comparison::NotEqual: return below || above;
    case Comparison::Less: return below;
    case Comparison::Greater: return above;
    case Comparison::LessEqual: return !above;
    case Comparison::GreaterEqual: break;
    }
    return !below;
}

void checkManipulation(CheckContext& context, const J& node)
{
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", "Target not writable");
    // A kind without a row gets no diagnostic here beyond the target's; executeManipulation is
    // where it raises an error.
    if (const ManipulationKind* kind = manipulationKind(node)) kind->check(context, node, target);
}

// The target is resolved first: a read-only one stops the statement before
// any operand is evaluated.
void executeManipulation(const J& node, const RuntimeCallbacks& callbacks)
{
    const ManipulationKind* kind = manipulationKind(node);
    // raise never returns, so `kind` is not null from here on.
    if (!kind) callbacks.raise("Unsupported statement: " + node.member(keys::kKind).text);
    const ValueReference target = callbacks.resolve(node.member(keys::kTarget));
    if (!target.writable) callbacks.raise("Read-only target");
    kind->execute(node, target, callbacks);
}

}  // namespace vek::library

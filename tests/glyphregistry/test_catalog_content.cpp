// The content of the embedded glyph catalog and of the two glyph data files,
// read from the real resources: ids, families, labels, roles, readings,
// parameters, property field texts, colour groups and the palette search
// results the texts must keep true.
#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_data_resource.h"
#include "glyphregistry/glyph_key_rules.h"
#include "glyphregistry/palette_search.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace vek {
namespace {

// Compares the glyph catalog and the two glyph data files with tables and literals written out
// here, then runs the palette search over that same catalog. Catalog tests reach entries either in
// array order through catalogGlyphs or by id through catalogEntry; idsWhere turns a predicate into
// an id list and setOf makes such lists comparable without regard to order. The search tests take
// a longer path: paletteItems builds what the palettes show, matches puts one filter to one item,
// and visibleTokens returns the tokens that pass, in palette order. Totals are pinned beside the
// tables, so adding or moving one glyph usually means editing several tests together.
struct GlyphRow {
    const char* id;
    const char* family;
    const char* labelEn;
    const char* labelIt;
};

// Seven plain C strings in a row, so two swapped columns still compile and show up only as a
// failed comparison. English comes before Italian here, while FieldRow has it the other way round.
// A row carries no index: the position of a parameter follows from how many rows of the same glyph
// stand before it.
struct ParameterRow {
    const char* glyph;
    const char* nameEn;
    const char* nameIt;
    const char* type;
    // Free text compared as it stands: a unit such as px, a range such as 0..255, a note such as
    // 0-based, or an empty string. An empty string still requires the member to exist in the
    // catalog, because the whole parameter object is compared and a missing member makes two
    // objects differ.
    const char* unit;
    const char* descriptionEn;
    const char* descriptionIt;
};

// Italian comes first in both pairs, unlike in GlyphRow and ParameterRow, so a row copied from one
// of those tables must have its columns turned round.
struct FieldRow {
    const char* field;
    const char* nameIt;
    const char* nameEn;
    const char* descriptionIt;
    const char* descriptionEn;
};

// Every glyph in catalog order with its family and labels.
const GlyphRow kGlyphs[] = {
    {"flow.for", "flow", "Iteration", "Iterazione"},
    {"flow.while", "flow", "While", "Ciclo condizionale"},
    {"flow.if", "flow", "Condition", "Condizione"},
    {"flow.switch", "flow", "Selection", "Selezione"},
    {"flow.break", "flow", "Break", "Break"},
    {"flow.continue", "flow", "Continue", "Continua"},
    {"flow.return", "flow", "Return", "Restituisci"},
    {"flow.stop", "flow", "Stop", "Stop"},
    {"flow.case", "flow", "Case", "Caso"},
    {"flow.default", "flow", "Default", "Altrimenti"},
    {"data.scalar", "data", "Scalar", "Scalare"},
    {"data.vector", "data", "Vector", "Vettore"},
    {"data.matrix", "data", "Matrix", "Matrice"},
    {"data.matrix64", "data", "Native numeric matrix", "Matrice numerica nativa"},
    {"data.tensor", "data", "Tensor", "Tensore"},
    {"data.list", "data", "List", "Lista"},
    {"data.tree", "data", "Tree", "Albero"},
    {"data.database", "data", "Database", "Archivio"},
    {"data.string", "data", "String", "Stringa"},
    {"data.file", "data", "File", "File"},
    {"declare", "data", "Declaration", "Dichiarazione"},
    {"list.append", "data", "List append", "Aggiungi in lista"},
    {"tree.add", "data", "Tree add child", "Aggiungi nodo"},
    {"db.insert", "data", "Insert record", "Inserisci record"},
    {"op.assign", "op", "Assign", "Assegna"},
    {"op.swap", "op", "Swap", "Scambia"},
    {"op.copy", "op", "Copy", "Copia"},
    {"op.move", "op", "Move", "Sposta"},
    {"op.delete", "op", "Delete", "Elimina"},
    {"op.find", "op", "Find", "Cerca"},
    {"op.sort", "op", "Sort", "Ordina"},
    {"op.filter", "op", "Filter", "Filtra"},
    {"expr.format", "op", "Format", "Formato"},
    {"expr.text_split", "op", "Split text", "Dividi testo"},
    {"expr.text_trim_ascii", "op", "Trim ASCII whitespace", "Rifila spazi ASCII"},
    {"expr.text_lower_ascii", "op", "ASCII lowercase", "Minuscolo ASCII"},
    {"expr.text_csv", "op", "CSV field escape", "Campo CSV"},
    {"expr.text_html", "op", "HTML escape", "Escape HTML"},
    {"expr.math_log", "op", "Natural logarithm", "Logaritmo naturale"},
    {"expr.math_exp", "op", "Exponential", "Esponenziale"},
    {"expr.csv_parse", "op", "Decode CSV", "Decodifica CSV"},
    {"expr.text_parse_int", "op", "Text to integer", "Testo in intero"},
    {"expr.bit_and", "op", "Bitwise AND", "AND bit"},
    {"expr.bit_or", "op", "Bitwise OR", "OR bit"},
    {"expr.bit_xor", "op", "Bitwise XOR", "XOR bit"},
    {"expr.bit_not", "op", "Bitwise NOT", "NOT bit"},
    {"expr.bit_shl", "op", "Shift left", "Shift sinistra"},
    {"expr.bit_shr", "op", "Shift right", "Shift destra"},
    {"expr.byte_ascii", "op", "ASCII byte", "Byte ASCII"},
    {"list.pop", "op", "List pop", "Rimuovi ultimo"},
    {"expr.matrixfill", "op", "Initialize native matrix", "Inizializza matrice nativa"},
    {"expr.matrix64", "op", "Convert to native matrix", "Converti in matrice nativa"},
    {"expr.array64", "op", "Convert to matrix array", "Converti in array matriciale"},
    {"expr.rows", "op", "Row count", "Numero di righe"},
    {"expr.cols", "op", "Column count", "Numero di colonne"},
    {"logic.and", "logic", "AND", "AND"},
    {"logic.or", "logic", "OR", "OR"},
    {"logic.not", "logic", "NOT", "NOT"},
    {"logic.xor", "logic", "XOR", "XOR"},
    {"logic.eq", "logic", "Equal", "Uguale"},
    {"logic.ne", "logic", "Not equal", "Diverso"},
    {"logic.lt", "logic", "Less", "Minore"},
    {"logic.gt", "logic", "Greater", "Maggiore"},
    {"fn.define", "fn", "Function", "Funzione"},
    {"fn.call", "fn", "Call", "Chiamata"},
    {"fn.process", "fn", "Process", "Processo"},
    {"fn.parallel", "fn", "Parallel", "Parallelo"},
    {"fn.async", "fn", "Async", "Asincrono"},
    {"fn.wait", "fn", "Wait", "Attesa"},
    {"fn.timer", "fn", "Timer", "Timer"},
    {"fn.recurse", "fn", "Recursion", "Ricorsione"},
    {"io.input", "io", "Input", "Ingresso"},
    {"io.display", "io", "Display", "Display"},
    {"io.read", "io", "Read file", "Leggi file"},
    {"io.write", "io", "Write file", "Scrivi file"},
    {"io.adc", "io", "ADC", "ADC"},
    {"io.dac", "io", "DAC", "DAC"},
    {"io.receive", "io", "Receive", "Ricevi"},
    {"io.send", "io", "Send", "Trasmetti"},
    {"io.signal", "io", "Signal", "Segnale"},
    {"io.output", "io", "Output", "Uscita"},
    {"io.listdir", "io", "List directory", "Elenca cartella"},
    {"io.image_read", "io", "Load grayscale image", "Carica immagine (grigio)"},
    {"io.image_write", "io", "Save PNG image", "Salva immagine PNG"},
    {"draw.clear", "io", "Clear canvas", "Pulisci superficie"},
    {"draw.point", "io", "Point", "Punto"},
    {"draw.line", "io", "Line", "Linea"},
    {"draw.rect", "io", "Rectangle", "Rettangolo"},
    {"draw.circle", "io", "Circle", "Cerchio"},
    {"draw.text", "io", "Draw text", "Disegna testo"},
    {"io.binary_read", "io", "Read binary", "Leggi binario"},
    {"term.size", "io", "Terminal size", "Dimensione terminale"},
    {"term.clear", "io", "Clear terminal", "Pulisci terminale"},
    {"term.cursor", "io", "Cursor position", "Posiziona cursore"},
    {"term.colors", "io", "Terminal colors", "Colori terminale"},
    {"term.attributes", "io", "Text attributes", "Attributi testo"},
    {"term.write", "io", "Terminal write", "Scrivi terminale"},
    {"term.line", "io", "Clear line", "Pulisci riga"},
    {"term.visible", "io", "Cursor visibility", "Visibilità cursore"},
    {"term.reset", "io", "Reset attributes", "Ripristina attributi"},
    {"key.inkey", "io", "INKEY", "Leggi tasto senza attesa"},
    {"key.getkey", "io", "GETKEY", "Attendi tasto"},
    {"key.available", "io", "Key available", "Tasto disponibile"},
    {"key.flush", "io", "Flush keyboard", "Svuota tastiera"},
    {"net.connect", "io", "TCP connect", "Connetti TCP"},
    {"net.close", "io", "TCP close", "Chiudi TCP"},
    {"net.send", "io", "TCP send", "Invia TCP"},
    {"net.receive", "io", "TCP receive", "Ricevi TCP"},
    {"net.available", "io", "TCP available", "Byte disponibili"},
    {"net.connected", "io", "TCP connected", "Stato TCP"},
    {"mod.readonly", "mod", "Read only", "Sola lettura"},
    {"mod.writable", "mod", "Writable", "Scrivibile"},
    {"mod.timed", "mod", "Timed", "Temporizzato"},
    {"mod.protected", "mod", "Protected", "Protetto"},
    {"mod.value", "mod", "By value", "Per valore"},
    {"mod.reference", "mod", "Reference", "Riferimento"},
    {"mod.unbounded", "mod", "Unbounded", "Illimitato"},
    {"mod.optional", "mod", "Optional", "Opzionale"},
    {"sys.memory", "sys", "Memory", "Memoria"},
    {"sys.storage", "sys", "Storage", "Storage"},
    {"sys.warning", "sys", "Warning", "Warning"},
    {"sys.error", "sys", "Error", "Errore"},
    {"sys.debug", "sys", "Debug", "Debug"},
    {"sys.measure", "sys", "Measure", "Misura"},
    {"sys.configure", "sys", "Configure", "Configura"},
    {"sys.verify", "sys", "Verify", "Verifica"},
    {"sys.comment", "sys", "Comment", "Commento"},
    {"sys.progress", "sys", "Progress", "Avanzamento"},
};
// Rows of one glyph must follow the order of its catalog parameters; draw.circle, for example,
// gives X, Y, Radius and Intensity the indexes 0, 1, 2 and 3. Glyphs whose parameter list is empty
// have no row here and are named in the parameters test instead.
const ParameterRow kParameters[] = {
    {"draw.clear", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"draw.point", "X", "X", "int64", "px", "Horizontal coordinate", "Coordinata orizzontale"},
    {"draw.point", "Y", "Y", "int64", "px", "Vertical coordinate", "Coordinata verticale"},
    {"draw.point", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"draw.line", "X1", "X1", "int64", "px", "First endpoint X", "X primo estremo"},
    {"draw.line", "Y1", "Y1", "int64", "px", "First endpoint Y", "Y primo estremo"},
    {"draw.line", "X2", "X2", "int64", "px", "Second endpoint X", "X secondo estremo"},
    {"draw.line", "Y2", "Y2", "int64", "px", "Second endpoint Y", "Y secondo estremo"},
    {"draw.line", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"draw.rect", "X1", "X1", "int64", "px", "First corner X", "X primo vertice"},
    {"draw.rect", "Y1", "Y1", "int64", "px", "First corner Y", "Y primo vertice"},
    {"draw.rect", "X2", "X2", "int64", "px", "Second corner X", "X secondo vertice"},
    {"draw.rect", "Y2", "Y2", "int64", "px", "Second corner Y", "Y secondo vertice"},
    {"draw.rect", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"draw.circle", "X", "X", "int64", "px", "Center X", "X centro"},
    {"draw.circle", "Y", "Y", "int64", "px", "Center Y", "Y centro"},
    {"draw.circle", "Radius", "Raggio", "int64", "px", "Nonnegative radius", "Raggio non negativo"},
    {"draw.circle", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"draw.text", "X", "X", "int64", "px", "Left edge", "Margine sinistro"},
    {"draw.text", "Y", "Y", "int64", "px", "Top edge", "Margine superiore"},
    {"draw.text", "Text", "Testo", "string", "", "Text content", "Contenuto del testo"},
    {"draw.text", "Scale", "Scala", "int64", "1..16", "Font scale; 1 = 12 px", "Scala font; 1 = 12 px"},
    {"draw.text", "Intensity", "Intensità", "int64", "0..255", "Gray level", "Livello di grigio"},
    {"term.size", "Columns", "Colonne", "int64", "1..240", "Columns", "Colonne"},
    {"term.size", "Rows", "Righe", "int64", "1..100", "Rows", "Righe"},
    {"term.cursor", "Column", "Colonna", "int64", "0-based", "Column", "Colonna"},
    {"term.cursor", "Row", "Riga", "int64", "0-based", "Row", "Riga"},
    {"term.colors", "Foreground", "Primo piano", "int64", "RGB 0..16777215", "Foreground", "Primo piano"},
    {"term.colors", "Background", "Sfondo", "int64", "RGB 0..16777215", "Background", "Sfondo"},
    {"term.attributes", "Flags", "Attributi", "int64", "1 bold, 2 underline, 4 inverse", "Flags", "Attributi"},
    {"term.write", "Text", "Testo", "string", "", "Text", "Testo"},
    {"term.visible", "Visible", "Visibile", "bool", "", "Visible", "Visibile"},
    {"net.connect", "Host", "Indirizzo", "string", "numeric IP", "Host", "Indirizzo"},
    {"net.connect", "Port", "Porta", "int64", "1..65535", "Port", "Porta"},
    {"net.connect", "Timeout", "Timeout", "int64", "0..60000 ms", "Timeout", "Timeout"},
    {"net.send", "Bytes", "Byte", "int64[]", "0..255", "Bytes", "Byte"},
    {"net.send", "Timeout", "Timeout", "int64", "ms", "Timeout", "Timeout"},
    {"net.receive", "Maximum bytes", "Massimo byte", "int64", "1..65536", "Maximum bytes", "Massimo byte"},
    {"net.receive", "Timeout", "Timeout", "int64", "ms", "Timeout", "Timeout"},
};
// These are the catalog-wide texts, looked up by key, so the order of the rows is free. Their
// number is not: it must equal the number of fields in the catalog, which also makes a row entered
// twice fail.
const FieldRow kPropertyFields[] = {
    {"name", "Nome", "Name", "Identificatore della funzione o variabile.", "Function or variable identifier."},
    {"type", "Tipo", "Type", "Tipo VEK della variabile.", "VEK variable type."},
    {"init", "Valore iniziale", "Initial value", "Espressione di inizializzazione.", "Initialization expression."},
    {"readonly", "Sola lettura", "Read only", "true impedisce modifiche successive.", "true prevents later writes."},
    {"protected", "Protetta", "Protected", "true abilita la condivisione protetta.", "true enables protected sharing."},
    {"target", "Destinazione", "Target", "Variabile o riferimento di destinazione.", "Destination variable or reference."},
    {"source", "Sorgente", "Source", "Espressione o riferimento sorgente.", "Source expression or reference."},
    {"value", "Valore", "Value", "Espressione del valore.", "Value expression."},
    {"column", "Colonna", "Column", "Espressione stringa: nome colonna del database; vuoto se non applicabile.", "String expression: database column name; blank if not applicable."},
    {"compare", "Confronto", "Comparison", "Operatore di confronto del filtro.", "Filter comparison operator."},
    {"file", "File", "File", "Espressione di tipo file.", "Expression of file type."},
    {"folder", "Cartella", "Folder", "Percorso della cartella, espressione stringa.", "Directory path, string expression."},
    {"error", "Errore", "Error target", "Destinazione del messaggio di errore.", "Destination for error message."},
    {"parent", "Nodo padre", "Parent node", "Indice del nodo padre.", "Parent node index."},
    {"left", "Destinazione / sinistra", "Destination / left", "Riferimento scrivibile.", "Writable reference."},
    {"right", "Destra", "Right", "Espressione o riferimento per lo scambio.", "Expression or reference for swap."},
    {"var", "Indice del ciclo", "Loop index", "Nome della variabile indice.", "Loop index variable name."},
    {"from", "Inizio", "Start", "Primo valore del ciclo.", "First loop value."},
    {"to", "Fine", "End", "Ultimo valore incluso.", "Inclusive final value."},
    {"step", "Passo", "Step", "Incremento; vuoto per default.", "Increment; blank for default."},
    {"selector", "Selettore", "Selector", "Espressione confrontata con i Case.", "Expression compared with Cases."},
    {"condition", "Condizione", "Condition", "Espressione booleana.", "Boolean expression."},
    {"unbounded", "Illimitato", "Unbounded", "true abilita il ciclo senza limite.", "true enables unbounded loop."},
    {"timeout_ms", "Timeout (ms)", "Timeout (ms)", "0 disabilita il timeout; massimo 86400000.", "0 disables timeout; maximum 86400000."},
    {"expr", "Espressione", "Expression", "Espressione da valutare.", "Expression to evaluate."},
    {"prompt", "Richiesta", "Prompt", "Testo della richiesta di input.", "Input prompt text."},
    {"return", "Tipo restituito", "Return type", "Tipo del risultato o void.", "Result type or void."},
    {"params", "Parametri formali", "Formal parameters", "Lista: modo tipo nome, separati da virgole.", "List: mode type name, comma separated."},
    {"args", "Argomenti", "Arguments", "Espressioni separate da virgole.", "Comma-separated expressions."},
    {"result", "Destinazione risultato", "Result target", "Riferimento scrivibile; vuoto per void.", "Writable reference; blank for void."},
    {"view", "Vista", "View", "auto, table, plot, bar o image secondo il tipo.", "auto, table, plot, bar or image depending on type."},
    {"current", "Avanzamento", "Current", "Valore corrente del progresso.", "Current progress value."},
    {"total", "Totale", "Total", "Valore totale del progresso.", "Total progress value."},
    {"text", "Testo", "Text", "Contenuto testuale.", "Text content."},
};

// A missing "glyphs" member, or one that is not an array, yields an empty array and no error, and
// a loop over it would check nothing. The size assertion in the first catalog test is what turns
// that case into a failure.
QJsonArray catalogGlyphs()
{
    return catalogObject().value("glyphs").toArray();
}

// Takes a plain function pointer, so callers can pass a lambda only if it captures nothing. The
// ids come back in catalog order, with duplicates kept; callers that care only about membership
// pass the result through setOf.
QStringList idsWhere(bool (*test)(const QJsonObject&))
{
    QStringList ids;
    for (const QJsonValue& glyph : catalogGlyphs())
        if (test(glyph.toObject())) ids << glyph.toObject().value("id").toString();
    return ids;
}

// Drops order and duplicates, so that a mismatch means a missing or an extra id and nothing else.
// An id listed twice in the catalog would not be noticed in such a comparison; the ordered
// comparison with kGlyphs covers that.
QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// An absent smart_help, an absent member and a member that is not a string all come back as an
// empty string. A test that must tell "absent" from "empty" therefore has to look at the JSON
// value itself, as the entry format test does with isString.
QString helpText(const QJsonObject& entry, const char* member)
{
    return entry.value("smart_help").toObject().value(member).toString();
}

// A file that cannot be opened and a text that is not valid JSON both end as an empty object,
// without a message. Callers notice through the schema or size they expect right afterwards.
QJsonObject resourceObject(const QString& path)
{
    // Has to come before the file is opened: the paths passed in start with ":/", which Qt looks
    // up among the resources registered in the process.
    ensureGlyphDataResource();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Walks catalog and table in step, so inserting a glyph in the middle of one shifts every later
// index and gives a long run of failures. The first index reported is the place to look.
TEST(CatalogContent, EmbeddedCatalogHoldsEveryGlyphInOrderWithItsFamilyAndLabels)
{
    const QJsonObject& catalog = catalogObject();
    EXPECT_EQ(catalog.value("schema").toString(), "vek.glyph.catalog");
    EXPECT_EQ(catalog.value("version").toInt(), 1);
    const QJsonArray glyphs = catalogGlyphs();
    // Must stop the test and not merely record a failure, because the loop below indexes kGlyphs
    // with positions taken from the catalog; a catalog longer than the table would read past its
    // end.
    ASSERT_EQ(glyphs.size(), int(std::size(kGlyphs)));
    QMap<QString, int> familyCounts;
    for (int i = 0; i < glyphs.size(); ++i) {
        const QJsonObject entry = glyphs[i].toObject();
        const GlyphRow& row = kGlyphs[i];
        EXPECT_EQ(entry.value("id").toString(), row.id) << i;
        EXPECT_EQ(entry.value("family").toString(), row.family) << row.id;
        EXPECT_EQ(entry.value("label_en").toString(), QString::fromUtf8(row.labelEn)) << row.id;
        EXPECT_EQ(entry.value("label_it").toString(), QString::fromUtf8(row.labelIt)) << row.id;
        // Ties the two ways of access together: the lookup by id must return the very entry found
        // at this position in the array. The other tests rely on this when they fetch single
        // entries by id.
        EXPECT_EQ(catalogEntry(row.id), entry) << row.id;
        ++familyCounts[entry.value("family").toString()];
    }
    // The counts are taken from the catalog and add up to 128. Family and id prefix are not the
    // same thing: "data" is 14 because it holds the ten data.* glyphs plus declare, list.append,
    // tree.add and db.insert, and "op" is 31 from eight op.* glyphs, 22 expr.* functions and
    // list.pop. Comparing whole maps also rejects a family that is not listed.
    const QMap<QString, int> expected{{"flow", 10}, {"data", 14}, {"op", 31}, {"logic", 8},
                                      {"fn", 8},    {"io", 39},   {"mod", 8}, {"sys", 10}};
    EXPECT_EQ(familyCounts, expected);
}

// Presence is tested apart from content because the accessors used elsewhere turn a missing member
// into an empty or zero value. Other tests can then read members such as types or
// allowed_modifiers without asking again whether they exist.
TEST(CatalogContent, EveryEntryHasTheFullEntryFormat)
{
    const QStringList members{"id", "family", "label_it", "label_en", "kind", "status", "revision",
                              "description", "signature", "arity", "types", "allowed_modifiers",
                              "svg", "smart_help"};
    const QStringList helpMembers{"state", "summary_it", "summary_en", "signature_it", "signature_en",
                                  "object_it", "object_en", "action_it", "action_en", "qualifier", "source"};
    for (const QJsonValue& value : catalogGlyphs()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        for (const QString& member : members) EXPECT_TRUE(entry.contains(member)) << qPrintable(id + " " + member);
        const QJsonObject help = entry.value("smart_help").toObject();
        for (const QString& member : helpMembers)
            EXPECT_TRUE(help.value(member).isString()) << qPrintable(id + " " + member);
        // Leaves out state, qualifier and source: those three have to be strings, but this test
        // lets them be empty.
        for (const char* member : {"summary_it", "summary_en", "signature_it", "signature_en", "object_it",
                                   "object_en", "action_it", "action_en"})
            EXPECT_FALSE(helpText(entry, member).isEmpty()) << qPrintable(id) << " " << member;
        EXPECT_EQ(entry.value("status").toString(), "candidate") << qPrintable(id);
        // The kind follows from the id prefix alone. A glyph outside "mod." must be a radical,
        // whatever family it is listed in.
        EXPECT_EQ(entry.value("kind").toString(), id.startsWith("mod.") ? "modifier" : "radical") << qPrintable(id);
    }
}

// Each rule is a default with named exceptions, so a new glyph is held to revision 2, no types and
// no modifiers until it is added to a set. By these sets 25 glyphs have revision 1, ten have
// revision 3 and the other 93 have revision 2.
TEST(CatalogContent, RevisionArityTypesAndModifiersFollowTheirRules)
{
    const QSet<QString> revisionOne{
        "data.matrix64", "expr.format", "expr.text_split", "expr.text_trim_ascii", "expr.text_lower_ascii",
        "expr.text_csv", "expr.text_html", "expr.text_parse_int", "expr.math_log", "expr.math_exp",
        "expr.csv_parse", "expr.matrixfill", "expr.matrix64", "expr.array64", "expr.rows", "expr.cols",
        "io.image_read", "io.image_write", "io.binary_read", "draw.clear", "draw.point", "draw.line",
        "draw.rect", "draw.circle", "draw.text"};
    const QSet<QString> revisionThree{"logic.and", "logic.or", "logic.not", "logic.xor", "flow.default",
                                      "declare", "list.append", "list.pop", "tree.add", "db.insert"};
    const QSet<QString> arityThree{"expr.text_split", "expr.matrixfill"};
    const QSet<QString> arityTwo{"expr.bit_and", "expr.bit_or", "expr.bit_xor", "expr.bit_shl", "expr.bit_shr"};
    const QSet<QString> matrix{"data.matrix64", "expr.matrixfill", "expr.matrix64", "expr.array64", "expr.rows",
                               "expr.cols"};
    const QSet<QString> readonlyTimed{"data.vector", "data.matrix", "data.list", "data.file"};
    // A set swallows duplicates silently. Checking its size shows that the 25 names are distinct,
    // so a name typed twice in place of another is caught here and not as a puzzling revision
    // mismatch later.
    ASSERT_EQ(revisionOne.size(), 25);
    for (const QJsonValue& value : catalogGlyphs()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        // The first match wins, so an id placed in both sets would count as revision 1.
        const int revision = revisionOne.contains(id) ? 1 : revisionThree.contains(id) ? 3 : 2;
        EXPECT_EQ(entry.value("revision").toInt(), revision) << qPrintable(id);
        // The named sets come before the prefix rule, since their members start with "expr." too
        // and would otherwise get 1. Traced: expr.matrixfill gives 3, in line with its signature
        // of two int64 and one float64; expr.bit_shl gives 2; expr.bit_not falls through to 1;
        // expr.format and data.scalar give -1. A missing arity reads as 0, which matches none of
        // these.
        const int arity = arityThree.contains(id) ? 3
            : arityTwo.contains(id) ? 2
            : (id.startsWith("expr.") && id != "expr.format") ? 1
            : -1;
        EXPECT_EQ(entry.value("arity").toInt(), arity) << qPrintable(id);
        // Only the six matrix glyphs carry a type, and it is the single entry "matrix64". An
        // absent member would read as an empty array and pass for the others, which is why the
        // entry format test asks for its presence.
        EXPECT_EQ(entry.value("types").toArray(), matrix.contains(id) ? QJsonArray{"matrix64"} : QJsonArray{})
            << qPrintable(id);
        // JSON arrays compare in order, so "mod.readonly" has to stand before "mod.timed" in the
        // catalog. Of the matrix glyphs only data.matrix64 takes a modifier; the expr.* functions
        // that work on matrices take none.
        const QJsonArray modifiers = readonlyTimed.contains(id) ? QJsonArray{"mod.readonly", "mod.timed"}
            : id == "data.matrix64" ? QJsonArray{"mod.readonly"}
            : QJsonArray{};
        EXPECT_EQ(entry.value("allowed_modifiers").toArray(), modifiers) << qPrintable(id);
    }
}

// Pins the total for every role and, for four of the six roles, the exact members as well. The
// remaining two, "istruzione" with 56 and "modifica nodo" with 8, are held by number only, so two
// glyphs trading places between them would leave this test green.
TEST(CatalogContent, RolesAndCatalogOnlyGlyphs)
{
    QMap<QString, int> counts;
    for (const QJsonValue& value : catalogGlyphs()) ++counts[helpText(value.toObject(), "state")];
    const QMap<QString, int> expected{{"istruzione", 56},    {"espressione", 30},   {"struttura", 11},
                                      {"alias declare", 10}, {"modifica nodo", 8}, {"solo catalogo", 13}};
    EXPECT_EQ(counts, expected);

    // Not a prefix rule: flow.break, flow.continue, flow.return and flow.stop are missing on
    // purpose from this set, and sys.comment is in it although the other sys.* glyphs are not.
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) { return helpText(e, "state") == "struttura"; })),
              (QSet<QString>{"flow.for", "flow.while", "flow.if", "flow.switch", "flow.case", "flow.default",
                             "fn.define", "fn.process", "fn.parallel", "fn.async", "sys.comment"}));
    // States the rule in both directions by comparing two queries on the catalog: every logic.*
    // and expr.* glyph has this role, and no other glyph has it. Eight logic.* and 22 expr.* ids
    // make the 30 counted above.
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) { return helpText(e, "state") == "espressione"; })),
              setOf(idsWhere([](const QJsonObject& e) {
                  const QString id = e.value("id").toString();
                  return id.startsWith("logic.") || id.startsWith("expr.");
              })));
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) { return helpText(e, "state") == "alias declare"; })),
              setOf(idsWhere([](const QJsonObject& e) { return e.value("id").toString().startsWith("data."); })));

    // Written out by name because no prefix fits: io.input and sys.progress share their prefixes
    // with these glyphs but have other roles. The list also drives the loop below, which requires
    // the same fixed placeholder texts from each of the thirteen.
    const QStringList catalogOnly{"io.adc",     "io.dac",      "io.receive",  "io.send",      "io.signal",
                                  "sys.memory", "sys.storage", "sys.warning", "sys.error",    "sys.debug",
                                  "sys.measure", "sys.configure", "sys.verify"};
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) { return helpText(e, "state") == "solo catalogo"; })),
              setOf(catalogOnly));
    for (const QString& id : catalogOnly) {
        const QJsonObject entry = catalogEntry(id);
        EXPECT_EQ(helpText(entry, "summary_en"), "Catalog entry; no implemented operation identified in the audit.");
        EXPECT_EQ(helpText(entry, "summary_it"), "Voce di catalogo; nessuna operazione identificata nel censimento.");
        EXPECT_EQ(helpText(entry, "signature_en"), "undefined");
        EXPECT_EQ(helpText(entry, "signature_it"), "non definita");
    }
}

// Links the palette order to the catalog: a glyph given the role "solo catalogo" while still
// listed in coreGlyphOrder fails here, and so does a palette key without an entry.
TEST(CatalogContent, EveryPaletteGlyphHasAnEntryAndNoCatalogOnlyGlyphIsInThePalettes)
{
    for (const CoreGlyphEntry& glyph : coreGlyphOrder()) {
        const QJsonObject entry = catalogEntry(glyph.key);
        // Needed ahead of the role check. An unknown key gives an empty entry whose state reads as
        // an empty string, and that differs from "solo catalogo", so the next line alone would
        // pass for a glyph that does not exist.
        ASSERT_FALSE(entry.isEmpty()) << glyph.key;
        EXPECT_NE(helpText(entry, "state"), "solo catalogo") << glyph.key;
    }
}

// Counts distinct pairs of Italian and English text, then spot-checks twenty glyphs. Since the
// pair is the unit, changing one language in a single entry usually creates a new pair and moves
// the total, even for a glyph that is not in the sample.
TEST(CatalogContent, ObjectsAndActionsOfTheReadings)
{
    QSet<QString> objects, actions;
    for (const QJsonValue& value : catalogGlyphs()) {
        objects << helpText(value.toObject(), "object_it") + "/" + helpText(value.toObject(), "object_en");
        actions << helpText(value.toObject(), "action_it") + "/" + helpText(value.toObject(), "action_en");
    }
    EXPECT_EQ(objects.size(), 37);
    EXPECT_EQ(actions.size(), 77);
    // The actions come in two kinds, and the sample covers both. Some are a translated verb, such
    // as "Leggere" and "Read"; others repeat the last part of the id in both languages, such as
    // "move" for op.move or "and" for expr.bit_and. data.scalar does the same with its object.
    const struct {
        const char* id;
        const char* objectIt;
        const char* objectEn;
        const char* actionIt;
        const char* actionEn;
    } cases[] = {
        {"flow.default", "Flusso", "Flow", "Selezionare", "Select"},
        {"data.scalar", "scalar", "scalar", "Dichiarare", "Declare"},
        {"data.matrix64", "Matrice", "Matrix", "Dichiarare", "Declare"},
        {"declare", "Dato", "Data", "Dichiarare", "Declare"},
        {"op.move", "Dato", "Data", "move", "move"},
        {"op.filter", "Contenitore", "Container", "filter", "filter"},
        {"expr.bit_and", "Bit", "Bit", "and", "and"},
        {"expr.byte_ascii", "Byte", "Byte", "Convertire", "Convert"},
        {"expr.cols", "Matrice", "Matrix", "Misurare", "Measure"},
        {"fn.timer", "Tempo", "Time", "timer", "timer"},
        {"io.binary_read", "File", "File", "Leggere", "Read"},
        {"io.adc", "I/O", "I/O", "adc", "adc"},
        {"draw.clear", "Superficie", "Surface", "Riempire", "Fill"},
        {"term.visible", "Terminale", "Terminal", "Mostrare", "Display"},
        {"key.flush", "Tastiera", "Keyboard", "Svuotare", "Flush"},
        {"net.connected", "Rete TCP", "TCP network", "Interrogare", "Query"},
        {"mod.optional", "Nodo/parametro", "Node/parameter", "Qualificare", "Qualify"},
        {"sys.comment", "Commento", "Comment", "Annotare", "Annotate"},
        {"sys.verify", "Sistema", "System", "verify", "verify"},
        {"sys.progress", "Progresso", "Progress", "Mostrare", "Display"},
    };
    for (const auto& c : cases) {
        const QJsonObject entry = catalogEntry(c.id);
        EXPECT_EQ(helpText(entry, "object_it"), c.objectIt) << c.id;
        EXPECT_EQ(helpText(entry, "object_en"), c.objectEn) << c.id;
        EXPECT_EQ(helpText(entry, "action_it"), c.actionIt) << c.id;
        EXPECT_EQ(helpText(entry, "action_en"), c.actionEn) << c.id;
    }
}

// Whole-object equality is used for flow.for, so an additional help member, for instance
// search_aliases, would fail as surely as a changed text. The value of source is copied from the
// entry itself, which means that its presence counts here but its content is left open.
TEST(CatalogContent, TheTwoQuotedEntriesReadExactlyAsGiven)
{
    const QJsonObject forLoop = catalogEntry("flow.for");
    EXPECT_EQ(forLoop.value("description").toString(), "");
    EXPECT_EQ(forLoop.value("signature").toString(), "");
    EXPECT_EQ(forLoop.value("smart_help").toObject(),
              (QJsonObject{{"state", "struttura"},
                           {"summary_it", "Indice non scrivibile; step non nullo"},
                           {"summary_en", "Iterate over integer bounds; nonzero step; index is read-only."},
                           {"signature_it", "int64 from,to,step; body"},
                           {"signature_en", "int64 from,to,step; body"},
                           {"object_it", "Flusso"},
                           {"object_en", "Flow"},
                           {"action_it", "Iterare"},
                           {"action_en", "Iterate"},
                           {"qualifier", "for"},
                           {"source", forLoop.value("smart_help").toObject().value("source")}}));

    const QJsonObject inkey = catalogEntry("key.inkey");
    EXPECT_EQ(inkey.value("description").toString(), "INKEY");
    EXPECT_EQ(inkey.value("signature").toString(), "int64");
    // An absent member would also read as an empty array. That key.inkey really has a parameters
    // member follows from the count of 25 in the parameters test.
    EXPECT_EQ(inkey.value("parameters").toArray(), QJsonArray{});
    const QJsonObject help = inkey.value("smart_help").toObject();
    EXPECT_EQ(help.value("summary_it").toString(), "Lettura FIFO non bloccante");
    EXPECT_EQ(help.value("summary_en").toString(), "Read from the keyboard FIFO without blocking.");
    EXPECT_EQ(help.value("signature_en").toString(), "target int64");
    EXPECT_EQ(help.value("qualifier").toString(), "Non bloccante");
    // Compared as arrays, so the order of the aliases is fixed as well as their words.
    EXPECT_EQ(help.value("search_aliases").toArray(),
              (QJsonArray{"tasto", "non", "bloccante", "polling", "nonblocking"}));
    EXPECT_EQ(catalogEntry("term.clear").value("smart_help").toObject().value("search_aliases").toArray(),
              (QJsonArray{"pulire", "schermo", "clear", "screen", "cls"}));
    EXPECT_EQ(catalogEntry("expr.matrixfill").value("signature").toString(),
              QString::fromUtf8("(int64, int64, float64) → matrix64"));
    EXPECT_EQ(catalogEntry("io.binary_read").value("signature").toString(), QString::fromUtf8("file → int64[]"));
}

// The condition is that the member exists, not that it holds words: an empty alias list on a
// sixteenth glyph would fail this test too.
TEST(CatalogContent, SearchAliasesOnExactlyTheirFifteenGlyphs)
{
    const QSet<QString> expected{"expr.csv_parse", "tree.add",    "term.clear",    "term.write",    "term.line",
                                 "key.inkey",      "key.getkey",  "key.available", "key.flush",     "net.connect",
                                 "net.close",      "net.send",    "net.receive",   "net.available", "net.connected"};
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) {
                  return e.value("smart_help").toObject().contains("search_aliases");
              })),
              expected);
}

// First settles which glyphs have a parameter list at all, then compares the lists with
// kParameters row by row, and finally checks their lengths. The last step is needed because the
// row loop sees missing or changed parameters but not surplus ones.
TEST(CatalogContent, ParametersOfTheLibraryStatements)
{
    QMap<QString, QJsonArray> parameters;
    for (const QJsonValue& value : catalogGlyphs()) {
        const QJsonObject entry = value.toObject();
        // An entry with an empty list is still recorded. Having no parameters and having no
        // parameter list are different states in the catalog, and the total below depends on the
        // difference.
        if (entry.contains("parameters"))
            parameters.insert(entry.value("id").toString(), entry.value("parameters").toArray());
    }
    // Six draw.*, nine term.*, four key.* and six net.* glyphs make 25. Together with the prefix
    // check below, the total proves that each glyph with one of these prefixes has a list, even
    // when it is empty.
    EXPECT_EQ(parameters.size(), 25);
    for (const QString& id : parameters.keys())
        EXPECT_TRUE(id.startsWith("draw.") || id.startsWith("term.") || id.startsWith("key.") || id.startsWith("net."))
            << qPrintable(id);
    // A lookup of an unknown id would give an empty array too, so this loop shows emptiness only;
    // that the ten lists exist is already settled by the total and the prefixes.
    for (const char* id : {"term.clear", "term.line", "term.reset", "key.inkey", "key.getkey", "key.available",
                           "key.flush", "net.close", "net.available", "net.connected"})
        EXPECT_TRUE(parameters.value(id).isEmpty()) << id;

    QMap<QString, int> next;
    for (const ParameterRow& row : kParameters) {
        // The map starts a new glyph at 0 and the counter goes up after use. The five draw.line
        // rows therefore read the indexes 0 to 4 and leave 5 behind, which the closing loop
        // compares with the length of the catalog list.
        const int index = next[row.glyph]++;
        // An index beyond the end of the list gives an undefined value and then an empty object,
        // so a parameter missing from the catalog shows as a failed comparison and not as a crash.
        const QJsonObject parameter = parameters.value(row.glyph).at(index).toObject();
        const QJsonObject expected{{"name_en", QString::fromUtf8(row.nameEn)},
                                   {"name_it", QString::fromUtf8(row.nameIt)},
                                   {"type", row.type},
                                   {"unit", row.unit},
                                   {"description_en", QString::fromUtf8(row.descriptionEn)},
                                   {"description_it", QString::fromUtf8(row.descriptionIt)}};
        EXPECT_EQ(parameter, expected) << row.glyph << " " << index;
    }
    for (auto count = next.cbegin(); count != next.cend(); ++count)
        EXPECT_EQ(parameters.value(count.key()).size(), count.value()) << qPrintable(count.key());
}

// Equal sizes plus a match for every row mean that the catalog has these fields and no others. A
// field missing from the catalog reads as an empty object and fails its comparison.
TEST(CatalogContent, PropertyFieldTextsAndTheirThreeOverrides)
{
    const QJsonObject fields = catalogObject().value("property_fields").toObject();
    ASSERT_EQ(fields.size(), int(std::size(kPropertyFields)));
    for (const FieldRow& row : kPropertyFields) {
        const QJsonObject expected{{"name_it", QString::fromUtf8(row.nameIt)},
                                   {"name_en", QString::fromUtf8(row.nameEn)},
                                   {"description_it", QString::fromUtf8(row.descriptionIt)},
                                   {"description_en", QString::fromUtf8(row.descriptionEn)}};
        EXPECT_EQ(fields.value(row.field).toObject(), expected) << row.field;
    }

    // A glyph may carry its own property_fields to replace a general text where that would be too
    // vague. For op.delete the key "value" reads "Index (0-based)" in place of "Value"; exactly
    // three glyphs do this.
    EXPECT_EQ(setOf(idsWhere([](const QJsonObject& e) { return e.contains("property_fields"); })),
              (QSet<QString>{"op.delete", "op.sort", "fn.wait"}));
    const auto field = [](const char* id, const char* name) {
        return catalogEntry(id).value("property_fields").toObject().value(name).toObject();
    };
    EXPECT_EQ(field("op.delete", "value"),
              (QJsonObject{{"name_it", "Indice (0-based)"},
                           {"name_en", "Index (0-based)"},
                           {"description_it", "Indice del record o elemento da cancellare."},
                           {"description_en", "Index of record or element to delete."}}));
    EXPECT_EQ(field("op.sort", "value"),
              (QJsonObject{{"name_it", "Crescente (bool)"},
                           {"name_en", "Ascending (bool)"},
                           {"description_it", "true crescente, false decrescente."},
                           {"description_en", "true ascending, false descending."}}));
    EXPECT_EQ(field("fn.wait", "expr"),
              (QJsonObject{{"name_it", "Attesa (ms)"},
                           {"name_en", "Wait (ms)"},
                           {"description_it", "Durata intera in millisecondi."},
                           {"description_en", "Integer duration in milliseconds."}}));
    // Ensures that the override of op.delete covers "value" alone.
    EXPECT_EQ(catalogEntry("op.delete").value("property_fields").toObject().size(), 1);
}

// The stroke colour of a glyph's colour group.
QString groupColour(const QString& id)
{
    // The sets name glyphs whose colour does not follow from their prefix. They have to be
    // consulted before the plain prefix rules below, or list.pop and the matrix functions would
    // drop to the last colour and io.listdir would take that of io.*.
    static const QSet<QString> matrixFunctions{"expr.matrixfill", "expr.matrix64", "expr.array64", "expr.rows",
                                               "expr.cols"};
    static const QSet<QString> libraryData{"declare", "list.append", "list.pop", "tree.add", "db.insert"};
    static const QSet<QString> bluePictures{"sys.progress", "io.listdir", "io.image_read", "io.image_write",
                                            "io.binary_read"};
    // Goes ahead of the "flow." rule, which would otherwise claim these two and give them the
    // colour of the other flow glyphs.
    if (id == "flow.case" || id == "flow.default") return "#155b91";
    // Catches sys.progress and the four io.* pictures in the set before the general "sys." and
    // "io." rules further down can see them.
    if (id.startsWith("flow.") || bluePictures.contains(id) || id.startsWith("draw.") || id.startsWith("term.")
        || id.startsWith("net."))
        return "#255e89";
    // Here colour parts from family: list.pop and expr.rows belong to the family "op" in the
    // catalog but are drawn in the same colour as data.* and fn.*.
    if (id.startsWith("data.") || libraryData.contains(id) || id.startsWith("fn.") || matrixFunctions.contains(id))
        return "#654c85";
    if (id.startsWith("op.")) return "#444f5f";
    if (id.startsWith("logic.")) return "#945104";
    if (id.startsWith("io.")) return "#0e6957";
    if (id.startsWith("mod.")) return "#835a24";
    if (id.startsWith("sys.")) return "#58646c";
    // Also the answer for any id that no rule knows, so a glyph with a new prefix is expected in
    // this colour until it gets a rule of its own.
    return "#7656a0"; // the text, math, CSV, bit and byte functions, format and key.*
}

// Collects the colours found in each picture and requires exactly the expected set. A picture
// without a six-digit colour fails as well, because its set is empty and the expected one never
// is.
TEST(CatalogContent, EveryPictureIsDrawnInItsColourGroup)
{
    // Matches both cases of the hex digits, but the comparison afterwards is exact: a colour
    // written with capitals is found and then differs from the lower-case one expected. Named and
    // three-digit colours do not match the pattern and so take no part.
    const QRegularExpression colour("#[0-9a-fA-F]{6}");
    for (const QJsonValue& value : catalogGlyphs()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        QSet<QString> used;
        for (auto match = colour.globalMatch(entry.value("svg").toString()); match.hasNext();)
            used << match.next().captured();
        QSet<QString> expected{groupColour(id)};
        // The only picture with a second colour; both #255e89 and #42bfa6 must appear in it.
        if (id == "sys.progress") expected << "#42bfa6";
        EXPECT_EQ(used, expected) << qPrintable(id);
    }
    // Checks the helper itself, on ids that must pass all the special cases: key.getkey and
    // expr.csv_parse reach the final return, and io.signal reaches the "io." rule because it is
    // not in the set of blue pictures.
    EXPECT_EQ(groupColour("key.getkey"), "#7656a0");
    EXPECT_EQ(groupColour("expr.csv_parse"), "#7656a0");
    EXPECT_EQ(groupColour("io.signal"), "#0e6957");
}

// Treats the two data files together, because they must agree on which glyphs have a review. The
// list of reviewed glyphs is gathered from the variants first and then used to judge the scores,
// so the order of the two halves matters.
TEST(GlyphDataFiles, VariantsAndComplexityScoresCoverTheirGlyphs)
{
    const QJsonObject variantsFile = resourceObject(":/data/qov03_svg.json");
    EXPECT_EQ(variantsFile.value("schema").toString(), "vek.qov03.svg.v1");
    const QJsonObject variants = variantsFile.value("variants").toObject();
    EXPECT_EQ(variants.size(), 62);
    QStringList reviewed;
    for (auto variant = variants.begin(); variant != variants.end(); ++variant) {
        const QJsonObject v = variant.value().toObject();
        const QString catalogPicture = catalogEntry(variant.key()).value("svg").toString();
        EXPECT_EQ(v.value("a").toString(), catalogPicture) << qPrintable(variant.key());
        // Variant "a" is always the catalog picture; "b" is the review picture where there is one
        // and the catalog picture again where there is not. Changing a picture in the catalog
        // therefore means changing it in this file too, in "a" and, without a review, also in "b".
        EXPECT_EQ(v.value("b").toString(), v.contains("review") ? v.value("review").toString() : catalogPicture)
            << qPrintable(variant.key());
        if (v.contains("review")) reviewed << variant.key();
    }
    EXPECT_EQ(reviewed.size(), 21);
    EXPECT_TRUE(reviewed.contains("term.clear"));
    EXPECT_FALSE(variants.contains("op.assign"));
    EXPECT_FALSE(variants.contains("expr.math_log"));

    const QJsonObject scores = resourceObject(":/data/qov_complexity.json");
    EXPECT_EQ(scores.size(), 122);
    // The six matrix glyphs have no score, and 128 catalog glyphs less these six gives the 122
    // expected above.
    for (const char* unscored : {"data.matrix64", "expr.matrixfill", "expr.matrix64", "expr.array64", "expr.rows",
                                 "expr.cols"})
        EXPECT_FALSE(scores.contains(unscored)) << unscored;
    for (auto score = scores.begin(); score != scores.end(); ++score) {
        const QJsonObject s = score.value().toObject();
        // Works both ways for each scored glyph: a review score without a review picture fails,
        // and so does a review picture without a review score.
        EXPECT_EQ(s.contains("review"), reviewed.contains(score.key())) << qPrintable(score.key());
        // The default of -1 lies outside the accepted range, so a missing or non-numeric score
        // fails the next check. With the usual default of 0 it would pass unseen.
        const double original = s.value("original").toDouble(-1);
        EXPECT_TRUE(original >= 0 && original <= 100) << qPrintable(score.key());
    }
    EXPECT_DOUBLE_EQ(scores.value("flow.case").toObject().value("original").toDouble(), 0.574);
    EXPECT_DOUBLE_EQ(scores.value("flow.for").toObject().value("original").toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(scores.value("term.size").toObject().value("original").toDouble(), 91.803);
    // A review score may lie on either side of the original: term.size goes down from 91.803 to
    // 81.557, while key.getkey goes up from 91.967 to 95.984. No order between the two may be
    // assumed.
    EXPECT_DOUBLE_EQ(scores.value("term.size").toObject().value("review").toDouble(), 81.557);
    EXPECT_DOUBLE_EQ(scores.value("key.getkey").toObject().value("original").toDouble(), 91.967);
    EXPECT_DOUBLE_EQ(scores.value("key.getkey").toObject().value("review").toDouble(), 95.984);
}

// The palette search over the three palette lists, as the main window applies
// it: every statement of the search is checked against the real catalog.
enum class Tab { Core, Libraries, Operators };

// For core and library glyphs token and key are the same string. For operators they differ: the
// token is the symbol or the short function name, such as "csv_parse", and the key comes from a
// mapping function. The tests report tokens, while catalog lookups need the key.
struct PaletteItem {
    Tab tab;
    QString token; // role 256
    QString key;   // glyph key
    QString text;  // shown
};

// Falls back to the key itself when the catalog has no entry, so the caller gets a visible text in
// any case.
QString labelOf(const QString& key, bool english)
{
    const QJsonObject entry = catalogEntry(key);
    if (entry.isEmpty()) return key;
    return entry.value(english ? "label_en" : "label_it").toString();
}

// The order of the result is part of what the tests check, since visibleTokens keeps it: first the
// glyphs as coreGlyphOrder lists them, core and library alike, then the 16 operator symbols, then
// the 22 named functions.
std::vector<PaletteItem> paletteItems(bool english)
{
    std::vector<PaletteItem> items;
    for (const CoreGlyphEntry& glyph : coreGlyphOrder())
        items.push_back({glyph.library ? Tab::Libraries : Tab::Core, glyph.key, glyph.key, labelOf(glyph.key, english)});
    // Token and shown text are kept apart because several differ: "!=" is shown as "≠" and "*" as
    // "×". The shown text is the same in both languages, so the flag for English plays no part in
    // these items.
    const struct {
        const char* token;
        const char* text;
    } operators[] = {{"AND", "AND"}, {"OR", "OR"},   {"XOR", "XOR"}, {"NOT", "NOT"}, {"+", "+"},
                     {"-", "−"},     {"*", "×"},     {"/", "÷"},     {"%", "%"},     {"div", "div"},
                     {"=", "="},     {"!=", "≠"},    {"<", "<"},     {">", ">"},     {"<=", "≤"},
                     {">=", "≥"}};
    for (const auto& op : operators) {
        const QString token = op.token;
        items.push_back({Tab::Operators, token, operatorItemGlyphKey(token), QString::fromUtf8(op.text)});
    }
    for (const char* name : {"format", "csv_parse", "text_parse_int", "text_split", "text_trim_ascii",
                             "text_lower_ascii", "text_csv", "text_html", "math_log", "math_exp", "bit_and", "bit_or",
                             "bit_xor", "bit_not", "bit_shl", "bit_shr", "byte_ascii", "matrixfill", "matrix64",
                             "array64", "rows", "cols"}) {
        const QString key = tokenGlyphKey(name);
        // The fallback is the bare function name. Calling labelOf alone would not do, since for an
        // unknown key it returns the key and not the name.
        items.push_back({Tab::Operators, name, key, catalogEntry(key).isEmpty() ? QString(name) : labelOf(key, english)});
    }
    return items;
}

// The tests fill this by position, and all four members are strings, so the order decides the
// meaning: {{}, "Logica", {}, {}} filters by object, and moving the text one place to the right
// would filter by action without any complaint from the compiler.
struct SearchFilter {
    QString words;
    QString object;
    QString action;
    QString type;
};

// Puts the item and its catalog entry to the search functions. An item whose key has no entry
// passes an empty object on, which still allows a match by words. Both calls take several strings
// in a fixed order, here shown text, key and token for the first, so swapped arguments would
// compile.
bool matches(const PaletteItem& item, const SearchFilter& search)
{
    const QJsonObject entry = catalogEntry(item.key);
    const PaletteFilter filter = makePaletteFilter(search.words, search.object, search.action, search.type);
    return paletteFilterMatches(filter, glyphSearchTexts(item.text, item.key, item.token, entry), entry);
}

// The tokens of the visible items, in palette order.
QStringList visibleTokens(const SearchFilter& filter, bool english = true)
{
    QStringList tokens;
    for (const PaletteItem& item : paletteItems(english))
        if (matches(item, filter)) tokens << item.token;
    return tokens;
}

// The three tabs add up: 44 + 41 + 38 = 123, with the 38 made of 16 symbols and 22 functions. The
// last check shows that an empty filter hides nothing.
TEST(PaletteSearch, EveryPaletteItemIsCountedInItsTab)
{
    QMap<Tab, int> counts;
    for (const PaletteItem& item : paletteItems(true)) ++counts[item.tab];
    EXPECT_EQ(counts.value(Tab::Core), 44);
    EXPECT_EQ(counts.value(Tab::Libraries), 41);
    EXPECT_EQ(counts.value(Tab::Operators), 38);
    EXPECT_EQ(visibleTokens({}).size(), 123);
}

TEST(PaletteSearch, WordsFindExactlyTheStatedItemsInBothLanguages)
{
    const QStringList terminal{"term.size", "term.clear",  "term.cursor",  "term.colors", "term.attributes",
                               "term.write", "term.line", "term.visible", "term.reset"};
    // Each query runs with English and with Italian labels and must give the same tokens, so "read
    // file" has to find io.read even when the item shows "Leggi file". The cases also pin that
    // case and accents are ignored, and that several words need not stand side by side:
    // io.binary_read is labelled "Read binary". Expected lists follow palette order, which differs
    // from catalog order here, as io.binary_read comes before io.image_read.
    const struct {
        const char* words;
        QStringList tokens;
    } cases[] = {
        {"csv", {"csv_parse", "text_csv"}},
        {"addition", {"+"}},
        {"uguale", {"=", "<=", ">="}},
        {"visibilita", {"term.visible"}},
        {"Visibilità", {"term.visible"}},
        {"TERMINAL", terminal},
        {"read file", {"io.read", "io.binary_read", "io.image_read"}},
    };
    for (const bool english : {true, false})
        for (const auto& c : cases)
            EXPECT_EQ(visibleTokens({c.words, {}, {}, {}}, english), c.tokens) << c.words << (english ? " en" : " it");
}

TEST(PaletteSearch, TypeObjectAndActionFiltersKeepTheirGlyphsOnly)
{
    // The first token is a catalog id because that glyph sits among the core glyphs; the other
    // five are operator items and appear under their short names.
    EXPECT_EQ(visibleTokens({{}, {}, {}, "matrix64"}),
              (QStringList{"data.matrix64", "matrixfill", "matrix64", "array64", "rows", "cols"}));
    // Object and action are given by their Italian names although the items are built with English
    // labels. "<=" and ">=" stay hidden while "<" and ">" are kept: the catalog has logic.lt and
    // logic.gt but no glyph for the two combined comparisons.
    EXPECT_EQ(visibleTokens({{}, "Logica", {}, {}}), (QStringList{"AND", "OR", "XOR", "NOT", "=", "!=", "<", ">"}));
    // Filters add up, so an item must satisfy both. key.flush belongs to the same object, but its
    // action is "Svuotare", and so it drops out.
    EXPECT_EQ(visibleTokens({{}, "Tastiera", "Leggere", {}}), (QStringList{"key.inkey", "key.getkey"}));
    // Words, object and type must all hold at once. The types array of the draw.* glyphs is empty,
    // as the revision and arity test requires, so the type filter must also accept a type found
    // elsewhere than in that array.
    EXPECT_EQ(visibleTokens({"int64", "Superficie", {}, "int64[][]"}),
              (QStringList{"draw.clear", "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text"}));
    // Items without a catalog entry are hidden by any object, action or type filter.
    for (const SearchFilter& filter : {SearchFilter{{}, "Dato", {}, {}}, SearchFilter{{}, {}, "Dichiarare", {}},
                                       SearchFilter{{}, {}, {}, "int64"}})
        EXPECT_FALSE(visibleTokens(filter).contains("+"));
}

} // namespace
} // namespace vek

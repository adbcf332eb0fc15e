/*
 * Checks that each question put to the dialogs comes back at once as a refusal when there is no
 * visible screen, and that authorizeFolders turns such a refusal into its own false result. The
 * programs it is given are built as JSON text around a single statement kind and read back through
 * readJson.
 */
#include "console/authorization_dialogs.h"
#include "core/json_node.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

vek::J programWith(const char* kind)
{
    const QString text = QStringLiteral(R"({"schema": "vek.ast", "version": 1, "functions": [],
        "body": [{"kind": "%1", "id": "s"}]})").arg(QLatin1String(kind));
    return vek::readJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// A dialog shown here would wait for an answer that never comes; the test
// would hang instead of failing.
TEST(AuthorizationDialogs, UnderTheOffscreenPlatformEveryQuestionIsRefusedAtOnce)
{
    vek::AuthorizationDialogs dialogs;
    EXPECT_TRUE(dialogs.chooseFolder("VEK").isEmpty());
    EXPECT_FALSE(dialogs.askYesNo("VEK", "Allow?"));
    dialogs.warn("VEK", "Report output must be outside the scanned directory.");
    EXPECT_FALSE(dialogs.askText("VEK TCP", "Authorize numeric IP address", "127.0.0.1"));
    EXPECT_FALSE(dialogs.askInteger("VEK TCP", "Authorize TCP port", 5000, 1, 65535));

    for (const char* kind : {"io.read", "io.listdir", "net.connect"}) {
        SCOPED_TRACE(kind);
        vek::library::FileServices services;
        EXPECT_FALSE(vek::library::authorizeFolders(dialogs, programWith(kind), services));
    }
    // io.output is authorized although the dialogs refuse every question, so its permission cannot
    // depend on an answer.
    vek::library::FileServices services;
    EXPECT_TRUE(vek::library::authorizeFolders(dialogs, programWith("io.output"), services));
    EXPECT_TRUE(services.textRaster);
}

}  // namespace

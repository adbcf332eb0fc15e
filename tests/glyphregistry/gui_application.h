#pragma once

#include <QGuiApplication>

// Pixmaps need a GUI application; one for the whole test program, kept alive
// until exit, on the offscreen platform unless another one is chosen.
inline void ensureGuiApplication()
{
    if (QGuiApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vek_glyphregistry_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

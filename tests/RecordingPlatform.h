/*
 * Implements Platform for tests with overrides that only fill or count in public fields, so a test
 * drives the code, reads the fields and calls clear() before the next step.
 */
#pragma once

#include "ui/qt/Platform.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zort::test {

// Records what the window would show or sound instead of doing it.
class RecordingPlatform : public Platform {
  public:
    struct Box {
        QString text;
        QString caption;
        MessageIcon icon;
    };

    void messageBox(QWidget*, const QString& text, const QString& caption,
                    MessageIcon icon) override {
        boxes.push_back({text, caption, icon});
    }
    void errorDialog(QWidget*, const QString& text) override {
        boxes.push_back({text, QStringLiteral("Error"), MessageIcon::Stop});
        // Kept in both lists: boxes holds the order across both kinds of call, errorDialogs tells
        // them apart.
        errorDialogs.push_back(text);
    }
    void beep() override { ++beeps; }
    void requestTermination(int exitCode) override {
        ++terminationRequests;
        lastExitCode = exitCode;
    }

    // Leaves lastExitCode alone, so read it only while terminationRequests is above zero.
    void clear() {
        boxes.clear();
        errorDialogs.clear();
        beeps = 0;
        terminationRequests = 0;
    }

    std::vector<Box> boxes;
    QStringList errorDialogs;
    int beeps = 0;
    int terminationRequests = 0;
    int lastExitCode = 0;
};

} // namespace zort::test

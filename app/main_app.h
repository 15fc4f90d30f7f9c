// The application object: prepares DevIL, the window's three locks and drag and drop, then runs
// the main dialog modally. GUI thread only.
#pragma once

#include <QApplication>
#include <QString>

class CMainApp : public QApplication {
    Q_OBJECT

  public:
    CMainApp(int& argc, char** argv);

    // Runs the program; returns false in every case, so that it ends when this returns.
    // portName preselects the port box.
    bool InitInstance(const QString& portName);

  private:
    // Qt's counterpart of the platform's drag-and-drop start-up: drops and drags need the
    // platform's clipboard and drag support. False when this build or platform has none.
    static bool InitDragAndDrop();
};

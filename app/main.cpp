// zorvak: the phone's files in a window.
//   zorvak [--port PATH]   PATH preselects the port box (a COM name or a device path).

#include "app/main_app.h"

int main(int argc, char** argv) {
    CMainApp app(argc, argv);
    QString port;
    const QStringList arguments = CMainApp::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--port")) port = arguments[i + 1];
    }
    app.InitInstance(port);
    return 0;
}

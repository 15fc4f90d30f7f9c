// A desktop program's side of a real drag and drop over XDND, for the drag-and-drop check:
//   xdnd_peer --source FILE X Y         a window at X,Y that drags FILE as a file URL
//   xdnd_peer --target X Y REPORT       a window at X,Y that takes file drops and writes what
//                                       it saw to REPORT: "hover N EXISTS" when it asked for
//                                       the data while the drag hovered, "drop PATH SIZE" for
//                                       each dropped file (SIZE -1: not there)
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
  public:
    explicit Source(QString file) : m_file(std::move(file)) {}

  protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || m_dragged) return;
        m_dragged = true;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        // Qt owns the drag once it runs: on X11 the data is asked for after exec returns.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("source-result %d\n", int(action));
        std::fflush(stdout);
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }

  private:
    QString m_file;
    bool m_dragged = false;
};

class Target : public QWidget {
  public:
    explicit Target(QString report) : m_report(std::move(report)) { setAcceptDrops(true); }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Asks for the data while the button is still held, as some file managers do.
        QList<QUrl> urls = event->mimeData()->urls();
        Write(QStringLiteral("hover %1 %2\n")
                  .arg(urls.size())
                  .arg(!urls.isEmpty() && QFileInfo::exists(urls[0].toLocalFile())));
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        Write(QStringLiteral("dropped %1\n").arg(event->mimeData()->urls().size()));
        for (const QUrl& url : event->mimeData()->urls()) {
            QFileInfo info(url.toLocalFile());
            Write(QStringLiteral("drop %1 %2\n")
                      .arg(url.toLocalFile())
                      .arg(info.exists() ? info.size() : -1));
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        QTimer::singleShot(500, qApp, &QApplication::quit);
    }

  private:
    void Write(const QString& line) {
        QFile out(m_report);
        out.open(QIODevice::Append);
        out.write(line.toUtf8());
    }
    QString m_report;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() != 5) return 2;
    std::unique_ptr<QWidget> window;
    if (args[1] == "--source") {
        window = std::make_unique<Source>(args[2]);
        window->setGeometry(args[3].toInt(), args[4].toInt(), 200, 200);
    } else {
        window = std::make_unique<Target>(args[4]);
        window->setGeometry(args[2].toInt(), args[3].toInt(), 200, 200);
    }
    window->show();
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}

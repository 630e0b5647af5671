#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillvane"));
    window.resize(1040, 640);
    window.show();
    return app.exec();
}

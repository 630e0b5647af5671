// The layers of the sources: each folder of src/ includes only its own headers and those of the layers
// below it, so the model builds on nothing but Qt Core and ICU, and the core never reaches the widgets.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gmock/gmock.h>

namespace {

// The project's headers that a source folder includes ("platform/wordnet.h" → "platform"), with the file
// that includes each.
QList<std::pair<QString, QString>> projectIncludes(const QString& folder)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z_]+)/"),
                                            QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> found;
    QDirIterator files(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : include.globalMatch(text))
            found.append({QDir(folder).relativeFilePath(path), match.captured(1)});
    }
    return found;
}

} // namespace

TEST(Layering, EachFolderIncludesOnlyItsOwnLayerAndThoseBelow)
{
    const QString sources = QDir::cleanPath(QStringLiteral(QUILLVANE_FIXTURES "/../../src"));
    ASSERT_TRUE(QFile::exists(sources + QStringLiteral("/model/definitions.cpp"))) << sources.toStdString();
    struct Layer
    {
        const char* folder;
        QSet<QString> mayInclude;
    };
    const Layer layers[] = {
        {"model", {"model"}},
        {"platform", {"model", "platform"}},
        {"scanner", {"model", "platform", "scanner"}},
        {"updates", {"model", "platform", "scanner", "updates"}},
        {"ui", {"model", "platform", "scanner", "updates", "ui"}},
    };
    for (const Layer& layer : layers) {
        const QString folder = sources + QLatin1Char('/') + QString::fromUtf8(layer.folder);
        const auto includes = projectIncludes(folder);
        EXPECT_FALSE(includes.isEmpty()) << layer.folder;
        for (const auto& [file, included] : includes)
            EXPECT_TRUE(layer.mayInclude.contains(included))
                << layer.folder << "/" << file.toStdString() << " includes " << included.toStdString() << "/";
    }
}

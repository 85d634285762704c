/*
 * Builds pieces of help pages. markdownToHtml runs text through the Discount library (mkdio) with
 * its extensions turned off. helpStylesheetLink adds the stylesheet link, and markLuaCodeFences
 * turns leftover backtick fences into highlighted blocks.
 */
#include "helphtml.h"

extern "C" {
#include <mkdio.h>
}

#include <QByteArray>

QString markdownToHtml(const QString &markdown)
{
    // Classic Markdown: none of the converter's additions (tables, fenced code, smart quotes,
    // definition lists, ...), and raw HTML (style blocks included) stays where it is.
    const mkd_flag_t flags = MKD_NOPANTS | MKD_NOTABLES | MKD_NOSTRIKETHROUGH | MKD_NOSUPERSCRIPT |
                             MKD_NOALPHALIST | MKD_NODLIST | MKD_NOHEADER | MKD_NOSTYLE |
                             MKD_NODIVQUOTE | MKD_NO_EXT;
    const QByteArray input = markdown.toUtf8();
    MMIOT *document = mkd_string(input.constData(), static_cast<int>(input.size()), flags);
    // When Discount cannot take the string, the page is empty.
    if (!document)
        return QString();
    QString html;
    char *output = nullptr;
    // A failed compile or empty output leaves html empty. fromUtf8 copies the output before
    // mkd_cleanup releases the document.
    if (mkd_compile(document, flags)) {
        const int length = mkd_document(document, &output);
        if (length > 0 && output)
            html = QString::fromUtf8(output, length);
    }
    mkd_cleanup(document);
    return html;
}

QString helpStylesheetLink(const QString &pathToHelp)
{
    // Example: pathToHelp "help/" gives href "help/styles/tarn.css".
    return QStringLiteral("<link rel=\"stylesheet\" href=\"") + pathToHelp +
           QStringLiteral("styles/tarn.css\">");
}

QString markLuaCodeFences(QString html)
{
    // Longer fences go first: replacing "`" first would break "```lua" into pieces. So "```lua"
    // opens a block, and a lone "```" closes one.
    for (const QString fence : {QStringLiteral("```"), QStringLiteral("``"), QStringLiteral("`")}) {
        html.replace(fence + QStringLiteral("lua"), QStringLiteral("<code class=\"hljs\"><pre>"),
                     Qt::CaseInsensitive);
        html.replace(fence, QStringLiteral("</pre></code>"));
    }
    return html;
}

/*
 * Converts HTML character references to characters and back. Decoding finds each ampersand, takes
 * the text up to a nearby semicolon and resolves it as a name from a fixed table or as a decimal
 * or hexadecimal number; what cannot be resolved stays in the text as written. Encoding does not
 * use the table: it escapes markup characters and writes certain others as decimal numbers. The
 * table is built on first use and only read afterwards.
 */
#include "VorleQuib.Core/Documents/HtmlEntities.h"

#include <QHash>

namespace VorleQuib {

namespace {

// The language guarantees that the static table is initialised once, even when several threads
// arrive together. Keys are case-sensitive, as they must be to tell dagger from Dagger.
const QHash<QString, char32_t>& Named()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> names;
        // U+00A0 to U+00FF in order.
        static const char* const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
            "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
            "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
            "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
            "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
        };
        // The position in the list is the code, so the order must not change: eacute is at index
        // 73, and 0xA0 + 73 is 0xE9.
        for (int i = 0; i < 96; ++i)
            names.insert(QString::fromLatin1(latin1[i]), char32_t(0xA0 + i));
        // The Greek letters, capitals from U+0391 and small ones from U+03B1 (no capital final sigma).
        static const char* const greek[] = {"alpha",   "beta", "gamma", "delta",  "epsilon", "zeta", "eta",
                                            "theta",   "iota", "kappa", "lambda", "mu",      "nu",   "xi",
                                            "omicron", "pi",   "rho",   "sigmaf", "sigma",   "tau",  "upsilon",
                                            "phi",     "chi",  "psi",   "omega"};
        for (int i = 0; i < 25; ++i) {
            const QString small = QString::fromLatin1(greek[i]);
            names.insert(small, char32_t(0x3B1 + i));
            // The final sigma has to keep its place at index 17 so that the letters after it stay
            // aligned. Its small form is U+03C2, but the matching capital slot, U+03A2, is
            // unassigned.
            if (small != QLatin1String("sigmaf")) {
                QString capital = small;
                capital[0] = capital[0].toUpper();
                names.insert(capital, char32_t(0x391 + i));
            }
        }
        static const std::pair<const char*, char32_t> others[] = {
            {"quot", 34},     {"amp", 38},      {"apos", 39},      {"lt", 60},        {"gt", 62},
            {"OElig", 338},   {"oelig", 339},   {"Scaron", 352},   {"scaron", 353},   {"Yuml", 376},
            {"fnof", 402},    {"circ", 710},    {"tilde", 732},    {"thetasym", 977}, {"upsih", 978},
            {"piv", 982},     {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},
            {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},
            {"lsquo", 8216},  {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
            {"bdquo", 8222},  {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
            {"permil", 8240}, {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},
            {"oline", 8254},  {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472},
            {"real", 8476},   {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},
            {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},
            {"uArr", 8657},   {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704},
            {"part", 8706},   {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},
            {"notin", 8713},  {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},
            {"lowast", 8727}, {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},
            {"and", 8743},    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},
            {"there4", 8756}, {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},
            {"equiv", 8801},  {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},
            {"nsub", 8836},   {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855},
            {"perp", 8869},   {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970},
            {"rfloor", 8971}, {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824},
            {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
        };
        for (const auto& [name, code] : others)
            names.insert(QString::fromLatin1(name), code);
        return names;
    }();
    return table;
}

std::optional<char32_t> Number(QStringView digits, int base)
{
    // Leading zeros count for nothing, however many there are.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // At most eight digits fit in 32 bits in either base, as FFFFFFFF still does. An empty string,
    // as from "&#;", ends here too.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    // Zero, surrogates and values above U+10FFFF are not characters a reference may stand for, so
    // the reference stays unresolved.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return char32_t(value);
}

std::optional<char32_t> Reference(QStringView body)
{
    if (body.startsWith('#')) {
        if (body.size() > 1 && (body[1] == 'x' || body[1] == 'X'))
            return Number(body.mid(2), 16);
        // QChar::isDigit accepts digits of other scripts as well, hence the bound at 127. The
        // check also keeps out signs and spaces.
        for (const QChar c : body.mid(1))
            if (!c.isDigit() || c.unicode() > 127)
                return std::nullopt;
        return Number(body.mid(1), 10);
    }
    const auto found = Named().constFind(body.toString());
    if (found == Named().constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

QString HtmlEntities::Decode(QStringView text)
{
    if (!text.contains('&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf('&', i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        // Names and numbers are short: a reference ends within a few characters of its ampersand.
        const qsizetype semicolon = text.mid(amp + 1, 33).indexOf(';');
        std::optional<char32_t> code;
        // Above zero rules out both a missing semicolon (-1) and an empty reference, "&;" (0).
        if (semicolon > 0)
            code = Reference(text.mid(amp + 1, semicolon));
        // Only the ampersand is copied, and the scan resumes right behind it, so a reference
        // starting there is still found: "&&lt;" becomes "&<".
        if (!code) {
            out += '&';
            i = amp + 1;
            continue;
        }
        out += QString::fromUcs4(&*code, 1);
        // Continues behind the semicolon, so decoded output is never decoded again. In "&amp;lt;"
        // the semicolon is at 3, i becomes 5, and the result is "&lt;".
        i = amp + 1 + semicolon + 1;
    }
    return out;
}

// Both kinds of quote are escaped, so the result fits attribute values as well as element text.
// Line feeds and tabs pass unchanged, and DocumentWriter::Html relies on that to find its line
// breaks.
QString HtmlEntities::Encode(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); continue;
        case '>': out += QLatin1String("&gt;"); continue;
        case '&': out += QLatin1String("&amp;"); continue;
        case '"': out += QLatin1String("&quot;"); continue;
        case '\'': out += QLatin1String("&#39;"); continue;
        default: break;
        }
        // U+00A0 to U+00FF become numbers, so é gives &#233; and a no-break space stays visible in
        // the source. Other characters of the basic plane, such as the euro sign, are written as
        // themselves.
        if (c.unicode() >= 0xA0 && c.unicode() <= 0xFF) {
            out += "&#" + QString::number(c.unicode()) + ';';
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A pair has to become one number, as a reference to half of it would be invalid:
            // U+1F600 gives &#128512;. The extra step of i passes the low half; an unpaired
            // surrogate takes the last branch and is copied.
            out += "&#" + QString::number(QChar::surrogateToUcs4(c, text[i + 1])) + ';';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace VorleQuib

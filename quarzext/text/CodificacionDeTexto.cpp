/*
 * Works out a text file's encoding from its bytes, fed in pieces, and refuses a file that no
 * single encoding reads. One pass over the bytes runs a UTF-8 state machine and only notes the
 * first line where each kind of evidence turns up; nothing is judged there. The type is derived
 * from those notes and the opening bytes, the failure from the type, and the message and its line
 * from the failure, so every piece must be read before any of them is asked. A line number of 0
 * means that the evidence was not seen. The state, a half-read sequence included, carries over
 * from one piece to the next.
 */
#include "text/CodificacionDeTexto.h"

#include <algorithm>

namespace qz {

namespace {

const QByteArray k_marca_utf8 = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray k_marca_utf16le = QByteArrayLiteral("\xFF\xFE");
const QByteArray k_marca_utf16be = QByteArrayLiteral("\xFE\xFF");

// A letter or sign of a Latin text (accented letters, Ñ, €, dashes and curly quotes): what a
// piece in UTF-8 shows when the rest of the file is in Windows-1252. A byte pair of a genuine
// Windows-1252 text that happens to be UTF-8 ("É”") decodes to something else.
bool letra_latina(char32_t c)
{
    // The pair 0xC9 0x94, "É”" in Windows-1252, decodes as UTF-8 to U+0254, which lies outside
    // these ranges and so is no sign of UTF-8.
    return (c >= 0xA0 && c <= 0x17F) || (c >= 0x2010 && c <= 0x203A) || c == 0x20AC;
}

// The five bytes Windows-1252 leaves without a character.
bool indefinido_en_1252(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

} // namespace

// Records a byte or sequence that breaks UTF-8. Lines arrive in rising order, so the first one
// kept is also the smallest.
void CodificacionDeTexto::no_utf8(int linea)
{
    if (linea_no_utf8_ == 0)
        linea_no_utf8_ = linea;
    // A sequence ends at the latest at its line's end: `linea` is the line under way.
    no_utf8_en_la_linea_ = true;
    // Either kind of byte may come first on a line, so both places that set a flag make this
    // check.
    ver_la_linea();
}

void CodificacionDeTexto::ver_la_linea()
{
    if (no_utf8_en_la_linea_ && indefinido_en_la_linea_ && linea_ni_una_ni_otra_ == 0)
        linea_ni_una_ni_otra_ = linea_;
}

int CodificacionDeTexto::linea_ni_una_ni_otra() const
{
    // A sequence cut short by the end of the file leaves its line no UTF-8.
    if (linea_ni_una_ni_otra_ == 0 && faltan_ > 0 && indefinido_en_la_linea_ && linea_de_la_secuencia_ == linea_)
        return linea_;
    return linea_ni_una_ni_otra_;
}

int CodificacionDeTexto::linea_en_utf8() const
{
    // Without a line that is neither, a line with a byte Windows-1252 does not define is UTF-8.
    const int a = linea_con_letra_utf8_, b = linea_indefinida_;
    // Zero means none, so a plain minimum would hide the other line: 0 and 7 give 7, while 5 and 3
    // give 3.
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

void CodificacionDeTexto::leer(QByteArrayView trozo)
{
    // The mark may be split between pieces, so the first three bytes are gathered over as many
    // calls as it takes.
    if (inicio_.size() < 3)
        inicio_ += trozo.first(std::min<qsizetype>(trozo.size(), 3 - inicio_.size()));
    // Starts a sequence with the payload bits of its lead byte and the range allowed for the
    // second byte, which is where overlong forms, surrogates and values past the last code point
    // are shut out.
    const auto empezar = [this](int faltan, char32_t bits, unsigned char bajo, unsigned char alto) {
        faltan_ = faltan;
        punto_ = bits;
        bajo_ = bajo;
        alto_ = alto;
        linea_de_la_secuencia_ = linea_;
    };
    for (const char ch : trozo) {
        const auto b = static_cast<unsigned char>(ch);
        // Tested before the UTF-8 branches because such a byte may also be a proper continuation
        // byte; it is noted either way, and its meaning is settled after the whole file is read.
        if (indefinido_en_1252(b)) {
            if (linea_indefinida_ == 0)
                linea_indefinida_ = linea_;
            indefinido_en_la_linea_ = true;
            ver_la_linea();
        }
        if (faltan_ > 0) {
            if (b >= bajo_ && b <= alto_) {
                // Each continuation byte adds six bits: C3 B1 starts with 3, and 3 shifted by six
                // plus 0x31 gives U+00F1, "ñ".
                punto_ = (punto_ << 6) | (b & 0x3F);
                // Only the second byte can have a narrower range; later ones take the full 80 to
                // BF.
                bajo_ = 0x80;
                alto_ = 0xBF;
                if (--faltan_ == 0 && letra_latina(punto_) && linea_con_letra_utf8_ == 0)
                    linea_con_letra_utf8_ = linea_de_la_secuencia_;
                continue;
            }
            // The sequence broke off: this byte starts afresh.
            no_utf8(linea_de_la_secuencia_);
            // Going on to the branches below keeps the breaking byte from being lost. When it is a
            // line feed, the fault has already been charged to the line it ends, before the
            // counter moves on.
            faltan_ = 0;
        }
        if (b < 0x80) {
            if (b == '\n') {
                ++linea_;
                no_utf8_en_la_linea_ = indefinido_en_la_linea_ = false;
            }
            else if (b == 0 && linea_con_nul_ == 0)
                linea_con_nul_ = linea_;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // C0 and C1 are left out because they could only begin overlong forms; they end in the
            // last branch.
            empezar(1, b & 0x1F, 0x80, 0xBF);
        } else if (b == 0xE0) {
            empezar(2, b & 0x0F, 0xA0, 0xBF); // no overlong form
        } else if (b == 0xED) {
            empezar(2, b & 0x0F, 0x80, 0x9F); // no surrogate
        } else if (b >= 0xE1 && b <= 0xEF) {
            empezar(2, b & 0x0F, 0x80, 0xBF);
        } else if (b == 0xF0) {
            empezar(3, b & 0x07, 0x90, 0xBF);
        } else if (b >= 0xF1 && b <= 0xF3) {
            empezar(3, b & 0x07, 0x80, 0xBF);
        } else if (b == 0xF4) {
            empezar(3, b & 0x07, 0x80, 0x8F); // up to U+10FFFF
        } else {
            // Reached by a continuation byte with no sequence under way, and by C0, C1 and F5 to
            // FF, which never occur in UTF-8.
            no_utf8(linea_);
        }
    }
}

// A mark outranks the content: a file with the UTF-8 mark stays UTF-8 even when later bytes break
// it, which lets falla report that case by itself. An empty file counts as UTF-8.
CodificacionDeTexto::Tipo CodificacionDeTexto::tipo() const
{
    if (inicio_.startsWith(k_marca_utf16le))
        return Tipo::Utf16LE;
    if (inicio_.startsWith(k_marca_utf16be))
        return Tipo::Utf16BE;
    if (inicio_.startsWith(k_marca_utf8) || es_utf8())
        return Tipo::Utf8;
    return Tipo::Windows1252;
}

CodificacionDeTexto::Falla CodificacionDeTexto::falla() const
{
    switch (tipo()) {
    case Tipo::Utf16LE:
    // UTF-16 has a zero byte in every plain Latin letter, so the NUL test must not be applied
    // here.
    case Tipo::Utf16BE: return Falla::Ninguna;
    case Tipo::Utf8:
        if (linea_con_nul_ > 0)
            return Falla::NoEsTexto;
        return es_utf8() ? Falla::Ninguna : Falla::NoEsUtf8TrasSuMarca;
    case Tipo::Windows1252:
        if (linea_con_nul_ > 0 || linea_ni_una_ni_otra() > 0)
            return Falla::NoEsTexto;
        // The type is Windows-1252 only because some byte was not UTF-8, so any line that shows
        // UTF-8 makes the file a mixture.
        return linea_en_utf8() > 0 ? Falla::Mezcla : Falla::Ninguna;
    }
    return Falla::Ninguna;
}

int CodificacionDeTexto::linea_del_problema() const
{
    switch (falla()) {
    case Falla::Ninguna: return 0;
    case Falla::NoEsUtf8TrasSuMarca:
    case Falla::Mezcla: return linea_no_utf8();
    case Falla::NoEsTexto: {
        // Bytes Windows-1252 leaves undefined are UTF-8's own in a UTF-8 text.
        int linea = linea_con_nul_;
        const int ni = tipo() == Tipo::Windows1252 ? linea_ni_una_ni_otra() : 0;
        if (ni > 0 && (linea == 0 || ni < linea))
            linea = ni;
        return linea;
    }
    }
    return 0;
}

QString CodificacionDeTexto::problema(const QString& nombre) const
{
    const QString archivo = nombre.isEmpty() ? QStringLiteral("El archivo") : QStringLiteral("El archivo «%1»").arg(nombre);
    const QString otra_vez = QStringLiteral("Guárdelo de nuevo desde su hoja de cálculo como «CSV UTF-8».");
    switch (falla()) {
    case Falla::Ninguna: return {};
    case Falla::NoEsTexto:
        return QStringLiteral("%1 no es un texto que el programa sepa leer: la línea %2 tiene bytes que no son letras "
                              "en UTF-8 ni en Windows-1252 (Latin-1). %3")
            .arg(archivo)
            .arg(linea_del_problema())
            .arg(otra_vez);
    case Falla::NoEsUtf8TrasSuMarca:
        return QStringLiteral("%1 comienza con la marca de UTF-8, pero la línea %2 tiene letras que no están en UTF-8. %3")
            .arg(archivo)
            .arg(linea_del_problema())
            .arg(otra_vez);
    case Falla::Mezcla:
        return QStringLiteral("%1 mezcla dos codificaciones: la línea %2 tiene letras en UTF-8 y la línea %3 en "
                              "Windows-1252 (Latin-1), y no se pueden leer bien las dos. %4")
            .arg(archivo)
            .arg(linea_en_utf8())
            .arg(linea_no_utf8())
            .arg(otra_vez);
    }
    return {};
}

QStringDecoder CodificacionDeTexto::decodificador() const
{
    switch (tipo()) {
    case Tipo::Utf8: return QStringDecoder(QStringDecoder::Utf8);
    case Tipo::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE);
    case Tipo::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE);
    case Tipo::Windows1252: break;
    }
    QStringDecoder ventanas("windows-1252");
    // Qt may lack a Windows-1252 converter on some builds. Latin-1 agrees with it except for 0x80
    // to 0x9F, where the euro sign and curly quotes would come out as control characters.
    return ventanas.isValid() ? std::move(ventanas) : QStringDecoder(QStringDecoder::Latin1);
}

// Reads everything in one go. `problema` and `linea` are written only on failure, and an empty
// input is a success with an empty text, so the caller must test the optional and not the text.
std::optional<QString> CodificacionDeTexto::decodificar(const QByteArray& bytes, const QString& nombre, QString* problema,
                                                        int* linea)
{
    CodificacionDeTexto c;
    c.leer(bytes);
    if (!c.valida()) {
        if (problema)
            *problema = c.problema(nombre);
        if (linea)
            *linea = c.linea_del_problema();
        return std::nullopt;
    }
    QStringDecoder d = c.decodificador();
    QString texto = d.decode(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

} // namespace qz

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace qz {

// The encoding of a text file as spreadsheets save it, found from all its bytes: the one its
// byte-order mark names (UTF-8, UTF-16); else UTF-8 when every byte belongs to UTF-8; else
// Windows-1252, the Windows code page that holds Latin-1's letters and more (€, “”, –).
// A file that is none of them is refused, naming the first line that shows it: a NUL byte or
// a line that is neither UTF-8 nor Windows-1252, which leaves five bytes undefined (a binary
// file, UTF-16 without its mark); bytes that are not UTF-8 after a UTF-8 mark; or lines in
// UTF-8 beside lines that are not (pieces of two files put together, which no single encoding
// reads right), a UTF-8 line being one that holds letters of a Latin text or a byte Windows-1252
// leaves undefined (the curly quote's 0x9D) and no byte that is not UTF-8.
class CodificacionDeTexto {
public:
    enum class Tipo { Utf8, Utf16LE, Utf16BE, Windows1252 };

    // The bytes, a piece at a time and in order.
    void leer(QByteArrayView trozo);

    // Once every piece is read.
    bool valida() const { return falla() == Falla::Ninguna; }
    Tipo tipo() const;
    // Why it is none of them, for the user; `nombre` is the file's name (empty: "El archivo").
    QString problema(const QString& nombre) const;
    int linea_del_problema() const;
    // A decoder for the text; it leaves out a leading byte-order mark.
    QStringDecoder decodificador() const;

    // The whole of `bytes` as text, or nothing with the problem and its line.
    static std::optional<QString> decodificar(const QByteArray& bytes, const QString& nombre = {},
                                              QString* problema = nullptr, int* linea = nullptr);

private:
    enum class Falla { Ninguna, NoEsUtf8TrasSuMarca, NoEsTexto, Mezcla };
    Falla falla() const;
    bool es_utf8() const { return linea_no_utf8_ == 0 && faltan_ == 0; }
    int linea_no_utf8() const { return linea_no_utf8_ > 0 ? linea_no_utf8_ : linea_de_la_secuencia_; }
    void no_utf8(int linea);
    void ver_la_linea();
    int linea_ni_una_ni_otra() const;
    int linea_en_utf8() const;

    QByteArray inicio_; // the first bytes, for the mark
    int linea_ = 1;
    // A UTF-8 sequence under way: the bytes it still needs, the code point so far, the range
    // its next byte must fall in, and the line it began on.
    int faltan_ = 0;
    char32_t punto_ = 0;
    unsigned char bajo_ = 0x80;
    unsigned char alto_ = 0xBF;
    int linea_de_la_secuencia_ = 0;
    // First lines (0: none) with a byte that is not UTF-8, with a letter of a Latin text in
    // UTF-8, with a NUL, and with a byte Windows-1252 does not define.
    int linea_no_utf8_ = 0;
    int linea_con_letra_utf8_ = 0;
    int linea_con_nul_ = 0;
    int linea_indefinida_ = 0;
    // The line under way so far: bytes that are not UTF-8, bytes Windows-1252 does not define;
    // and the first line with both, which neither encoding reads.
    bool no_utf8_en_la_linea_ = false;
    bool indefinido_en_la_linea_ = false;
    int linea_ni_una_ni_otra_ = 0;
};

} // namespace qz

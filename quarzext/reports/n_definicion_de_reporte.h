#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one report class shows and asks for, read from its JSON (and SQL) under
// :/reports/definitions/. A definition may name a "base" and give only what differs: its
// keys replace the base's, and "pagina" is merged key by key.
class n_definicion_de_reporte {
public:
    struct Parametro {
        QString columna;   // a column of wp_basica's form
        QString etiqueta;  // the form's label
        QString nombre;    // as messages name it: "el periodo inicial"
        QString inicial;   // initial value ("" leaves the form's default)
        QString lista;     // value list ("Texto\tvalor/...")
        bool requerido = false;
        QString tipo;      // the retrieval argument's type: string, number, date
    };
    struct Rango {
        QString desde;
        QString hasta;
        QString orden;   // "periodo": by the periods' order; otherwise the values themselves
        QString mensaje; // said when desde comes after hasta
    };
    struct Columna {
        QString nombre;
        QString tipo;    // char(n), decimal(n), long, date
        QString titulo;  // "" keeps the column out of sight
        QString titulo_oculto; // the heading exports give a column kept out of sight
        int ancho = 0;   // share of the page's width
        QString formato;
        bool total = false;
        QString alineacion; // "derecha" for numbers by default
        QString expresion;  // a computed field instead of a retrieved column
        QString total_de;   // the column its totals add (itself by default)
        QString barra;      // draws a bar of this amount column over the report's largest
        bool ajustar_texto = false; // wraps to its width; the row grows to hold the lines
        QString sangria;    // expression: the row's level; each level past the first indents it
    };
    struct Grupo {
        QStringList por;
        QString encabezado; // expression shown in the group's header
        QString pie;        // expression before the subtotals ("" = no trailer text)
        bool pagina_nueva = false;      // each group begins a page, its heading atop each of its pages
        bool numerar_por_grupo = false; // "Página n de m" counts the group's pages
    };
    // A sum or difference of names: sections, measures or rows computed before ("VENTAS - COSTO").
    struct Termino {
        int signo = 1;
        QString nombre;
    };
    using Formula = QList<Termino>;
    struct Medida {
        QString nombre;  // a retrieved column, or the name of a computed measure
        QString titulo;
        Formula formula; // computed from the measures before it (empty for a retrieved one)
        QString porcentaje_de; // a percentage of this measure ...
        QString base;          // ... over this group's subtotal ("" = the column's total)
        int ancho = 0;         // share of the page (0: as the measure it comes from)
        bool es_porcentaje() const { return !porcentaje_de.isEmpty(); }
    };
    struct Cruzado {
        QStringList filas;
        QString columna;  // the heading of each data column
        QString orden;    // orders the data columns
        QString valor;    // the measure, when there is one
        QList<Medida> medidas = {}; // every data column under a heading: measures, computed, percentages
        bool total = true;     // a total column per measure after the headings
        bool total_ultimo = false; // which holds the last heading's value, not the sum (balances)
    };
    struct FilaCalculada {
        QString despues_de; // the section it follows
        QString nombre;     // how later formulas name it
        QString texto;
        Formula formula;
    };
    struct Secciones {
        QString columna;      // the column naming each row's section
        QStringList valores;  // the sections a formula may name
        QString texto;        // the column computed rows write their text into
        QStringList montos;   // the amount columns sections add up
        QString suma;         // a column: only rows with a value other than 0 there add up ("" = all)
        QList<FilaCalculada> filas;
        QString base;         // percentages of this section or computed row ("" = none)
        QString titulo_porcentaje = QStringLiteral("%");
        int ancho_porcentaje = 5;
    };
    struct Paso {
        QString paso;      // "totalizar_niveles", "cortar_nivel" or "podar_nivel"
        QString parametro; // the parameter that gives the level
        int nivel = -1;    // or the level itself
    };
    // Reads a file named by a parameter into a global temporary table before the SQL runs.
    struct Archivo {
        QString parametro;
        QString tabla;
        QList<QPair<QString, QString>> columnas; // a heading of the file -> a column of the table
    };

    QString clase;
    QString titulo;
    QString titulo_p; // the title when opened from payables
    QString titulo_c; // and from receivables
    QString papel = QStringLiteral("carta");             // carta | oficio
    QString orientacion = QStringLiteral("vertical");    // vertical | horizontal
    QString letra = QStringLiteral("normal");            // normal | pequena
    bool empresa = true;
    bool empresa_opcional = false; // without a company open, :empresa is null: every company
    bool lado = false;
    QString lado_fijo; // "P" or "C": the side of a class opened without a side code
    bool administrador = false; // only admin or a user with right code 9 on the open company
    bool puede_estar_vacio = false;
    QStringList cuentas; // parameters that name an account code, which must be the open company's
    QList<Parametro> parametros;
    QList<Rango> rangos;
    QString sql;
    QString fuente; // a reader in code that gives the SQL's rows faster ("" = the SQL itself)
    QList<Columna> columnas;
    QList<Grupo> grupos;
    QString filas_de_total; // rows the grand totals add ("" = all)
    QString fuera_del_total; // rows the grand totals leave out though their groups add them
    std::optional<Cruzado> cruzado;
    std::optional<Secciones> secciones;
    QString negrita; // expression: the rows shown in bold
    QString aviso;   // a column: its first text in the rows goes into the page's header
    // A parameter (a period, a date or a fiscal year): when the result accounts do not start its
    // year at zero, for a closing not posted, the page's header says so as the statements do.
    QString aviso_de_cierre;
    QList<Paso> posteriores;
    std::optional<Archivo> archivo;
    QString detalle_ventana; // the window a double-click opens with the row's
    QString detalle_columna; // value of this column
    // Or the report a double-click opens, its form filled rather than asked: each of its
    // columns from a column of the row, or ("=columna") from a value this report was given.
    QString detalle_reporte;
    QList<QPair<QString, QString>> detalle_valores;

    // The definition of a class, or nothing with `error`.
    static std::optional<n_definicion_de_reporte> cargar(const QString& clase, QString* error = nullptr);
    // The same from a definition's keys as read (its base already taken).
    static std::optional<n_definicion_de_reporte> de_json(const QString& clase, const QJsonObject& o,
                                                          QString* error = nullptr);
    // Every class that has a definition (the files that are not only a base's SQL).
    static QStringList clases();
    // The columns of wp_basica's form and the type each gives back.
    static QString tipo_de_columna_del_formulario(const QString& columna);

    const Parametro* parametro(const QString& columna) const;
    // The retrieval arguments, in order: empresa, lado, usuario, then each parameter's column.
    QStringList argumentos() const;
    // The names between braces in a heading: "{ano}", "{periodo_final-1}" (a period or year
    // before the one given), as (parameter, how many before) in order.
    static QList<QPair<QString, int>> marcadores(const QString& texto);
    // A formula's text read ("VENTAS - COSTO"); nothing for a text that is not one.
    static std::optional<Formula> leer_formula(const QString& texto);
    // Where the folders of definitions are looked up; the program's own comes first.
    static QStringList& carpetas();

private:
    static std::optional<QJsonObject> leer(const QString& clase, QString* error, int profundidad);
};

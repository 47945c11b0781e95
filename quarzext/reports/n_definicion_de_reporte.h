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
    };
    struct Grupo {
        QStringList por;
        QString encabezado; // expression shown in the group's header
        QString pie;        // expression before the subtotals ("" = no trailer text)
        bool pagina_nueva = false;      // each group begins a page, its heading atop each of its pages
        bool numerar_por_grupo = false; // "Página n de m" counts the group's pages
    };
    struct Cruzado {
        QStringList filas;
        QString columna;  // the heading of each data column
        QString orden;    // orders the data columns
        QString valor;
    };
    struct Paso {
        QString paso;      // "cortar_nivel"
        QString parametro; // the parameter that gives the level
    };

    QString clase;
    QString titulo;
    QString titulo_p; // the title when opened from payables
    QString titulo_c; // and from receivables
    QString papel = QStringLiteral("carta");             // carta | oficio
    QString orientacion = QStringLiteral("vertical");    // vertical | horizontal
    QString letra = QStringLiteral("normal");            // normal | pequena
    bool empresa = true;
    bool lado = false;
    bool administrador = false;
    bool puede_estar_vacio = false;
    QStringList cuentas; // parameters that name an account code, which must be the open company's
    QList<Parametro> parametros;
    QList<Rango> rangos;
    QString sql;
    QList<Columna> columnas;
    QList<Grupo> grupos;
    QString filas_de_total; // rows the grand totals add ("" = all)
    std::optional<Cruzado> cruzado;
    QList<Paso> posteriores;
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

private:
    static std::optional<QJsonObject> leer(const QString& clase, QString* error, int profundidad);
};

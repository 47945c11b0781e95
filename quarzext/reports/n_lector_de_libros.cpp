#include "reports/n_lector_de_libros.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"

rt::Value n_lector_de_libros::argumento(const rt::DwDefinition& def, const rt::Args& args, const char* nombre)
{
    for (int i = 0; i < def.arguments.size() && i < args.size(); ++i)
        if (def.arguments[i].name.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return args[i];
    return {};
}

bool n_lector_de_libros::orden_del_periodo(rt::Transaction& tr, const rt::Value& periodo,
                                           std::optional<std::int32_t>* orden)
{
    rt::Statement st(tr, QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"));
    std::int32_t o = 0;
    bool nulo = false;
    const int rc = st.execute({periodo}, {rt::Into(o, &nulo)});
    if (rc < 0)
        return false;
    if (rc == 0 && !nulo)
        *orden = o;
    return true;
}

bool n_lector_de_libros::en_centesimos(rt::Transaction& tr, const rt::Statement& st, std::initializer_list<int> columnas)
{
    for (int c : columnas)
        if (st.columns()[c].scale != -k_escala) {
            tr.set_result(-1, -1, QStringLiteral("La columna %1 no viene en centésimos").arg(st.columns()[c].name));
            return false;
        }
    return true;
}

bool n_lector_de_libros::tipos(rt::Transaction& tr, std::unordered_map<std::string, std::string>* nombres)
{
    rt::Statement st(tr, QStringLiteral("SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento"));
    int rc = st.open();
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        nombres->emplace(std::string(st.raw_text(0)), std::string(st.raw_text(1)));
    return rc == 100;
}

void n_lector_de_libros::numero_de_documento(std::string_view tipo, const rt::Statement& st, int numero, int secuencia,
                                             std::string* texto)
{
    texto->assign(tipo);
    *texto += ' ';
    if (st.raw_is_null(numero))
        *texto += std::to_string(st.raw_integer(secuencia));
    else
        *texto += st.raw_text(numero);
}

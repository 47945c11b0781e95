/*
 * Checks when the login may hint at a blank password, by asking about a stock user, a user with a
 * stored hash, an unknown name, a null name and finally over a closed connection. All but a found
 * blank password must answer false.
 */
#include "access/contrasenas.h"
#include "db/Transaction.h"
#include "services/f_has_blank_password.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

// The login's hint asks quarzmain, which asks the outside check of the stored hashes.
TEST(ContrasenaEnBlanco, BlankPasswordOnlyWhenTheLookupSucceeded)
{
    ConexionDePrueba conexion;
    rt::Transaction* tr = conexion.transaction();
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', ?)"),
                          {qz::hash_de_contrasena(QStringLiteral("secreta"))}),
              0);
    tr->commit();
    EXPECT_TRUE(f_has_blank_password(QStringLiteral("admin")));
    EXPECT_TRUE(f_has_blank_password(QStringLiteral("Administrador")));
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("ana")));
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("nadie"))) << "an unknown name gets no hint";
    EXPECT_FALSE(f_has_blank_password(std::nullopt));
    // Goes last: admin answered true above, so a false now can come only from the lookup that
    // fails.
    conexion.manager().of_desconectar();
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("admin"))) << "a failed lookup never shows the hint";
}

/*
 * Turns an errno value into a short Spanish reason by one switch, where codes that mean the same
 * to the user share a text.
 */
#include "io/error_reason.h"

#include <cerrno>

#include "text/cp437.h"

std::string ErrorReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return Tx("el disco está lleno");
    case EACCES:
    case EPERM:
      return Tx("no hay permiso");
    case EROFS:
      return Tx("el disco es de sólo lectura");
    case EFBIG:
      return Tx("el archivo supera el tamaño permitido");
    case ELOOP:
    case EMLINK:
      return Tx("hay demasiados enlaces");
    case ENOTDIR:
      return Tx("no es un directorio");
    case EISDIR:
      return Tx("es un directorio");
    // EOPNOTSUPP has this same value on Linux, where a second case for it would not compile.
    case ENOTSUP:
      return Tx("no es un archivo corriente");
    case ENOENT:
      return Tx("no existe");
    case EEXIST:
    case ENOTEMPTY:
      return Tx("ya existe");
    case ENAMETOOLONG:
      return Tx("el nombre es demasiado largo");
    case EIO:
      return Tx("error de lectura o escritura del disco");
    // Any other code, 0 included, gets this general reason, so the result is never empty.
    default:
      return Tx("error del sistema");
  }
}

// File errors as the framework classifies them (the causes of CFileException), from the
// errno of the failed system call.
#include <cerrno>

#include "afxwin.h"

INT16 CFileException::ErrnoToException(int err)
{
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;  // a directory in use, the nearest DOS had
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
        return hardIO;
    case ETXTBSY:
        return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowErrno(int err)
{
    throw new CFileException(ErrnoToException(err), err);
}

void AfxThrowFileException(INT16 cause, LONG osError)
{
    throw new CFileException(cause, osError);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

#pragma once

#include "global/types/ret.h"

namespace orva::io {
// File-I/O result codes; every file-system failure carries one of these.
enum class Err {
    Undefined = -1,
    NoError = 0,
    GenericError = 400,
    FileNotExist = 401,
    FileAlreadyExists = 402,
    FileRemoveError = 403,
    DirNotEmpty = 404,
    DirClearError = 405,
    FileReadError = 406,
    FileWriteError = 407,
    MakingPathError = 408,
    FileCopyError = 409,
    FileMoveError = 410,
};

//! A Ret with the code and its translated message (empty for codes without one).
Ret make_ret(Err e);
}

/*
 * Turns an io::Err into a Ret that carries the numeric code and, where the switch has a case, the
 * translated message.
 */
#include "ioretcodes.h"

#include "global/translation.h"

using namespace orva;

Ret io::make_ret(Err e)
{
    // Codes with no case here (Undefined, NoError, GenericError) leave text null and give a Ret
    // with the bare code.
    const char* text = nullptr;
    switch (e) {
    case Err::FileNotExist: text = "The file does not exist";
        break;
    case Err::FileAlreadyExists: text = "The file already exists";
        break;
    case Err::FileRemoveError: text = "The file could not be removed";
        break;
    case Err::DirNotEmpty: text = "The directory is not empty";
        break;
    case Err::DirClearError: text = "The directory could not be cleared";
        break;
    case Err::FileReadError: text = "An error occurred when reading from the file";
        break;
    case Err::FileWriteError: text = "An error occurred when writing to the file";
        break;
    case Err::MakingPathError: text = "An error occurred when making a path";
        break;
    case Err::FileCopyError: text = "An error occurred when copying the file";
        break;
    case Err::FileMoveError: text = "An error occurred when moving the file";
        break;
    default:
        break;
    }

    if (!text) {
        return Ret(static_cast<int>(e));
    }
    // trc looks the English text up in the "system" translation context.
    return Ret(static_cast<int>(e), trc("system", text));
}

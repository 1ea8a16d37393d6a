#pragma once

#include <functional>
#include <string>

#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/string.h"

namespace tes::project {
//! Puts a newly written folder score in the place of the old one so that a process killed at
//! any moment leaves, under the score's name, the old score or the new one, never a mixture
//! or nothing.
//!
//! A save writes the new container into "<folder>_saving" beside the score folder, completes
//! it with the old folder's own files (everything that is not a container entry: notes, audio
//! takes, folders of the user's), and then swaps the two folders in one step (a rename that
//! exchanges them). The old folder, now at "<folder>_saving", is removed last. Where the file
//! system cannot exchange two names, the old folder is renamed to "<folder>_replaced" and the
//! new one into its place: for the moment between the two renames the name is missing, and
//! recover() puts the old folder back.
//!
//!     Song/            Song_saving/             Song/ (new)       Song/ (new)
//!       Song.tvxx  ->    Song.tvxx (new)  ->    Song_saving/  ->
//!       notes.txt        notes.txt (link)         (old)
//!
//! A kill leaves at most the two temporaries beside the score: the next open puts back a
//! score folder that went missing, and the next save does that and clears both. Each folder a
//! save makes or sets aside holds a mark file (kTessivaDirSaveMark) from the moment it is
//! made or before it moves; a folder at either name without the mark is the user's, kept, and
//! the save is refused. The mark never stays in the score folder after a save.
class FolderScoreReplacer
{
public:
    //! Where a folder save stands; a test stops the save there (as a kill would) or forces the
    //! two-rename road.
    struct TestHooks {
        std::function<void(const std::string& step)> onStep;
        bool withoutExchange = false;
    };
    static void setTestHooks(TestHooks hooks);

    static orva::io::path_t savingPath(const orva::io::path_t& folder);
    static orva::io::path_t replacedPath(const orva::io::path_t& folder);

    //! Puts back the old score folder when a stopped save left it at "<folder>_replaced" (a
    //! folder holding the mark, or the score file mainFileName) and the folder is missing or
    //! holds no score file. True when it did; any other folder there is left alone.
    static bool recover(const orva::io::path_t& folder, const orva::String& mainFileName);

    //! recover(), then removes what a stopped save left beside the folder: a marked folder (after
    //! moving into the score folder what was written there while that save ran), an empty one,
    //! or a link (as a link; nothing is followed). Anything else at either name is kept and the
    //! result is an error (FileAlreadyExists) that names it; other failures give the system's
    //! reason.
    static orva::Ret clearLeftovers(const orva::io::path_t& folder, const orva::String& mainFileName);

    //! Makes the marked, empty folder savingPath(folder) that a save writes the new container
    //! into. An error when something is at that name, or the system's reason as the text when it
    //! cannot be made.
    static orva::Ret makeTemporary(const orva::io::path_t& folder);

    //! Completes the written container at savingPath(folder) with the old folder's own files
    //! and swaps it in; the old folder is marked before it moves. What was written into the
    //! score folder after its files were carried over moves into the new folder before the old
    //! one goes (which stays, with a warning, while anything of it could not). On failure the
    //! old folder is as it was and the temporary is gone; the result gives the system's reason.
    static orva::Ret replace(const orva::io::path_t& folder, const orva::String& mainFileName);

    //! Whether a top-level name of a score folder belongs to the container (and so is replaced
    //! as a whole by a save) rather than to the user.
    static bool isContainerName(const std::string& name, const std::string& mainFileName);
};
}

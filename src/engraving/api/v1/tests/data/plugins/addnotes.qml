import Tessiva 3.0

// Opens a score, enters eight quarter notes on the first staff in one transaction, writes
// the score as a PDF and asks to end.
Tessiva {
    property string scorePath: ""
    property string outPath: ""
    property bool opened: false
    property bool written: false

    onRun: {
        var score = readScore(scorePath);
        opened = score !== null;
        if (!opened) {
            quit();
            return;
        }
        score.startCmd("Add notes");
        var cursor = score.newCursor();
        cursor.staffIdx = 0;
        cursor.voice = 0;
        cursor.rewind(Cursor.SCORE_START);
        cursor.setDuration(1, 4);
        for (var i = 0; i < 8; ++i) {
            cursor.addNote(60 + i);
        }
        score.endCmd();
        written = writeScore(score, outPath, "pdf");
        quit();
    }
}

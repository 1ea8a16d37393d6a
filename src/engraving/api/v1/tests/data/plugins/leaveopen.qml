import Tessiva 3.0

// Changes the current score inside a transaction and quits without closing it.
Tessiva {
    onRun: {
        curScore.startCmd("Left open");
        var cursor = curScore.newCursor();
        cursor.rewind(Cursor.SCORE_START);
        cursor.addNote(90);
        quit();
    }
}

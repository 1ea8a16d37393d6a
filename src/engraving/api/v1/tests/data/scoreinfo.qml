import Tessiva 3.0
import FileIO 3.0

Tessiva {
    property string target: ""

    FileIO {
        id: out
        source: target
    }

    onRun: {
        var s = curScore;
        gc();
        out.write([s.title, s.composer, s.nstaves, s.nmeasures, s.npages].join("|"));
        gc();
        quit();
    }
}

#pragma once

#include "global/io/path.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/ret.h"

#include "draw/types/drawdata.h"
#include "draw/types/pixmap.h"

#include "engraving/rendering/iscorerenderer.h"

#include "idiagnosticdrawprovider.h"

namespace tes::engraving {
class MasterScore;

//! Lays out score files and records what the renderer draws of every page.
class DrawDataGenerator : public ivra::modularity::Contextable
{
public:
    explicit DrawDataGenerator(const ivra::modularity::ContextPtr& iocCtx)
        : ivra::modularity::Contextable(iocCtx) {}

    //! Every score file of the folder and its subfolders, each to <output>/<base name>.json.
    //! All files are tried; the result is the first failure, or success.
    orva::Ret processDir(const orva::io::path_t& scoresDir, const orva::io::path_t& outDir, const GenOpt& opt);
    //! One score file to one recording; fails when the score does not load or the file
    //! cannot be written.
    orva::Ret processFile(const orva::io::path_t& scoreFile, const orva::io::path_t& outFile, const GenOpt& opt);

    //! Empty when the score does not load.
    orva::draw::DrawDataPtr genDrawData(const orva::io::path_t& scoreFile, const GenOpt& opt = GenOpt());
    //! The first page at 360 dpi; empty when the score does not load.
    orva::draw::Pixmap genImage(const orva::io::path_t& scoreFile);

    bool loadScore(MasterScore* score, const orva::io::path_t& path);
    void applyOptions(MasterScore* score, const GenOpt& opt);

private:
    //! A master score of the base style in this generator's context, loaded and laid out;
    //! null when loading fails.
    MasterScore* makeLaidOutScore(const orva::io::path_t& scoreFile, const GenOpt* opt);

    ivra::modularity::ContextInject<rendering::IScoreRenderer> m_scoreRenderer { this };
};
}

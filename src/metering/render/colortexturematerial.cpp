/*
 * Binds one texture and one matrix to a pair of shaders for the scene graph. The material carries
 * the texture pointer and its sampling state; the shader object fetches the texture from whichever
 * material is being drawn.
 */
#include "metering/render/colortexturematerial.h"

#include <QSGTexture>
#include <cstring>

namespace
{
constexpr int kSamplerBinding = 1;
constexpr int kMatrixBytes = 64;
}  // namespace

QSGMaterialType* cQSGColorTextureMaterial::type() const
{
    // The address of this static is the material's identity: every instance must return the same
    // one, or the renderer could not share the shader between them.
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* cQSGColorTextureMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new cQSGColorTextureMaterialShader();
}

void cQSGColorTextureMaterial::setTexture(QSGTexture* texture)
{
    mTexture = texture;
    if (mTexture)
    {
        mTexture->setFiltering(QSGTexture::Nearest);
        mTexture->setMipmapFiltering(QSGTexture::None);
        mTexture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        mTexture->setVerticalWrapMode(QSGTexture::ClampToEdge);
        mTexture->setAnisotropyLevel(QSGTexture::AnisotropyNone);
    }
    // The alpha channel is examined only here, so the flag describes the texture as it was when it
    // was set. A null texture clears it.
    setFlag(Blending, mTexture != nullptr && mTexture->hasAlphaChannel());
}

cQSGColorTextureMaterialShader::cQSGColorTextureMaterialShader()
{
    setShaderFileName(VertexStage, QStringLiteral(":/ColorTextureVert"));
    setShaderFileName(FragmentStage, QStringLiteral(":/ColorTextureFrag"));
}

bool cQSGColorTextureMaterialShader::updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*)
{
    if (!state.isMatrixDirty())
        return false;
    QByteArray* buffer = state.uniformData();
    // A 4 x 4 matrix of floats takes 64 bytes; a smaller buffer is left untouched.
    if (buffer->size() < kMatrixBytes)
        return false;
    std::memcpy(buffer->data(), state.combinedMatrix().constData(), kMatrixBytes);
    return true;
}

void cQSGColorTextureMaterialShader::updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                                                        QSGMaterial* newMaterial, QSGMaterial*)
{
    if (binding != kSamplerBinding)
        return;
    QSGTexture* t = static_cast<cQSGColorTextureMaterial*>(newMaterial)->texture();
    // Queues the texture's pending uploads, which must happen before the draw samples it.
    if (t)
        t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    *texture = t;
}

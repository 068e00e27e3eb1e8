// The colour-texture material: a texture weighted per vertex by the vertex
// colour (texel x min(1, alpha + 0.20) x colour), drawn with the shaders
// ":/ColorTextureVert" and ":/ColorTextureFrag".  Nearest filtering, no
// mipmaps, clamped at the edges.  The material does not own its texture.
#pragma once

#include <QSGMaterial>
#include <QSGMaterialShader>

class QSGTexture;

class cQSGColorTextureMaterial : public QSGMaterial
{
public:
    cQSGColorTextureMaterial() = default;

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;

    // Blends exactly when the texture exists and has an alpha channel.
    void setTexture(QSGTexture* texture);
    QSGTexture* texture() const { return mTexture; }

private:
    QSGTexture* mTexture = nullptr;
};

class cQSGColorTextureMaterialShader : public QSGMaterialShader
{
public:
    cQSGColorTextureMaterialShader();

    // The combined matrix, when it changed; opacity is not passed.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override;
    // The material's texture at the sampler's binding.
    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial* oldMaterial) override;
};

#include "engine/layered_presentation.h"

#include <new>

#include "engine/layered_presenter.h"

CPresenter* CLayeredPresentation::MakePresenter(const PresenterSetting&)
{
    return new (std::nothrow) CLayeredPresenter();
}

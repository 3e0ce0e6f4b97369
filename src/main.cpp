/*
 * Creates the application with its exception handler, installs a WidgetInteraction as the current
 * interaction, and returns runBrindlemark's exit code.
 */
#include "app/exceptionhandler.h"
#include "app/startup.h"
#include "app/widgetinteraction.h"

int main(int argc, char **argv)
{
    QBExceptionHandler app(argc, argv);
    Interaction::install(std::make_shared<WidgetInteraction>());
    return runBrindlemark();
}

/*
 * Exercises XmlDomDocument and its node handles: parsing from a ByteArray, reporting errors, and
 * walking children, siblings and attributes. It also checks what null handles return. Element
 * handles keep the parsed tree reachable even after the document object is gone.
 */
#include <gtest/gtest.h>

#include "global/serialization/xmldom.h"

using namespace orva;

TEST(XmlDomTests, walking_the_tree)
{
    XmlDomDocument doc;
    EXPECT_FALSE(doc.hasError());
    // Before any content the error string is empty; after a good parse it reads "No error".
    EXPECT_TRUE(doc.errorString().empty());

    // The input mixes a declaration, a comment, CDATA, loose texts and child elements, so each
    // navigation call meets different node kinds. Attribute b holds an escaped ampersand.
    doc.setContent(ByteArray("<?xml version=\"1.0\"?><!-- c --><root a=\"1\" b=\"x&amp;y\">"
                             "lead<first/><![CDATA[mid]]><second>inner</second>tail<third/></root>"));
    EXPECT_FALSE(doc.hasError());
    EXPECT_EQ(doc.errorString().toStdString(), "No error");

    XmlDomElement root = doc.rootElement();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.nodeName().toStdString(), "root");
    EXPECT_TRUE(root.previousSibling().isNull()) << "neither the declaration nor the comment is kept";
    // text() joins the texts and CDATA directly under root, but leaves out "inner" from the child
    // element.
    EXPECT_EQ(root.text().toStdString(), "leadmidtail");
    EXPECT_TRUE(root.hasChildNodes());

    // firstChild also returns text nodes, and for the leading text nodeName gives its content,
    // "lead".
    EXPECT_EQ(root.firstChild().nodeName().toStdString(), "lead");
    EXPECT_EQ(root.firstChildElement().nodeName().toStdString(), "first");
    EXPECT_EQ(root.firstChildElement("second").text().toStdString(), "inner");
    EXPECT_TRUE(root.firstChildElement("missing").isNull());

    XmlDomElement first = root.firstChildElement();
    EXPECT_EQ(first.nextSiblingElement().nodeName().toStdString(), "second");
    // nextSiblingElement with a name skips past non-matching elements, here past "second".
    EXPECT_EQ(first.nextSiblingElement("third").nodeName().toStdString(), "third");
    EXPECT_TRUE(first.previousSiblingElement().isNull());
    EXPECT_EQ(root.firstChildElement("third").previousSiblingElement().nodeName().toStdString(), "second");
    EXPECT_EQ(first.parent().nodeName().toStdString(), "root");
    EXPECT_TRUE(root.firstChild().toElement().isNull()) << "a text is not an element";

    XmlDomAttribute a = root.firstAttribute();
    EXPECT_EQ(a.attributeName().toStdString(), "a");
    EXPECT_EQ(a.value().toStdString(), "1");
    EXPECT_EQ(a.nextAttribute().value().toStdString(), "x&y");
    EXPECT_TRUE(a.nextAttribute().nextAttribute().isNull());
    EXPECT_EQ(root.attribute("b").value().toStdString(), "x&y");
    EXPECT_TRUE(root.attribute("c").isNull());
    EXPECT_TRUE(root.attribute("c").value().empty());

    // A default-constructed node is null, and every accessor on it returns a null handle or an
    // empty string.
    XmlDomNode null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.firstChild().isNull());
    EXPECT_TRUE(null.nodeName().empty());
    EXPECT_TRUE(null.toElement().text().empty());
}

TEST(XmlDomTests, handles_outlive_the_document_object)
{
    XmlDomElement root;
    {
        XmlDomDocument doc;
        doc.setContent(ByteArray("<r><c>kept</c></r>"));
        // The handle is copied out of the inner scope before the document is destroyed.
        root = doc.rootElement();
    }
    EXPECT_EQ(root.firstChildElement("c").text().toStdString(), "kept");
}

TEST(XmlDomTests, parse_errors)
{
    XmlDomDocument doc;
    doc.setContent(ByteArray("this is not xml <"));
    EXPECT_TRUE(doc.hasError());
    EXPECT_FALSE(doc.errorString().empty());
    EXPECT_NE(doc.errorString().toStdString(), "No error");

    doc.setContent(ByteArray("<a><b></a>"));
    EXPECT_TRUE(doc.hasError());
    // Mismatched tags produce this specific message rather than a generic one.
    EXPECT_EQ(doc.errorString().toStdString(), "Start-end tags mismatch");
}
